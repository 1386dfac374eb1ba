// The Oscar picker (GetOscars): ticks categories of the Oscar list and puts
// them, joined, into the Oscar Nominations or Oscar Awards box.
#pragma once

#include "entry/oscarresult.h"
#include "store/settings.h"

#include <QString>

#include <functional>

class QWidget;

namespace kelvra {

// Opens the picker over the Video Input window, which stays disabled until
// the picker closes. On OK apply receives the result text; Cancel and the
// system close call nothing.
void OpenOscarPicker(Settings& settings, QWidget* videoInput, OscarTarget target,
                     std::function<void(const QString& text)> apply);

} // namespace kelvra
