// Regional number and money settings, read once at start-up.
#pragma once

#include <QChar>
#include <QLocale>
#include <QString>

namespace kelvra {

struct RegionalSettings {
    QString sCurrency = QStringLiteral("$");
    int iCountry = 1;
    int iCurrDigits = 2;
    QChar sDecimal = QLatin1Char('.');
    QChar sThousand = QLatin1Char(',');
};

// Reads WIN.INI from the directory named by WINDIR when that variable is set;
// otherwise takes the five settings from the system locale.
RegionalSettings LoadRegionalSettings();
// Reads the five settings from a WIN.INI-style file; defaults when absent.
RegionalSettings LoadRegionalSettingsFromFile(const QString& path);
// The five settings as a locale gives them; what the locale leaves empty keeps
// its default. iCountry is the country's telephone code (1 when unknown).
RegionalSettings RegionalSettingsFromLocale(const QLocale& locale);
// The country of a country setting (a telephone code); AnyTerritory for a
// code not known.
QLocale::Territory TerritoryOfCountry(int iCountry);

} // namespace kelvra
