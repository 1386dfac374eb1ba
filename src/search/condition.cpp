/*
 * Builds the text of a search restriction from the remembered criteria. BuildSearchCondition
 * passes each value to a TermWriter, which leaves out blank ones and joins the rest with " .AND.
 * ". Two given actors are split into a condition and a second step, which the caller runs one
 * after the other through RestrictExpression.
 */
#include "condition.h"

#include "store/fieldcatalogue.h"

namespace kelvra {

QString ContainsTerm(const QString& field, const QString& value)
{
    return field + QStringLiteral(" ~ ^*") + WithoutCarets(value) + QStringLiteral("*^");
}

QString EqualTerm(const QString& field, const QString& value)
{
    return field + QStringLiteral(" = ^") + WithoutCarets(value) + QStringLiteral("^");
}

// The parentheses keep the .OR. chain together when TermWriter joins it to other terms with .AND.
QString ActorTerm(const QString& name)
{
    QString term = QStringLiteral("(");
    for (int star = 1; star <= 4; ++star) {
        if (star > 1)
            term += QStringLiteral(" .OR. ");
        term += ContainsTerm(QStringLiteral("Star%1").arg(star), name);
    }
    return term + QStringLiteral(")");
}

QStringList SplitKeyWords(const QString& keyWords)
{
    return keyWords.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool IsGiven(const QString& value)
{
    return !TrimBlanks(value).isEmpty();
}

namespace {

class TermWriter {
public:
    void Add(const QString& term)
    {
        // The joiner goes in only before a second or later term, so a single criterion stands
        // alone and no criteria leave the text empty.
        if (!text_.isEmpty())
            text_ += QStringLiteral(" .AND. ");
        text_ += term;
    }
    void Contains(const char* field, const QString& value)
    {
        if (IsGiven(value))
            Add(ContainsTerm(QLatin1String(field), value));
    }
    void Equal(const char* field, const QString& value)
    {
        if (IsGiven(value))
            Add(EqualTerm(QLatin1String(field), value));
    }
    QString text() const { return text_; }

private:
    QString text_;
};

} // namespace

SearchCondition BuildSearchCondition(const SearchCriteria& c)
{
    TermWriter w;
    w.Contains("Title", c.Title);
    w.Contains("Description", c.Summary);
    w.Contains("MediaNum", c.MediaNum);
    w.Contains("OscarNom", c.OscarNom);
    w.Contains("OscarAward", c.OscarAward);
    // Each word becomes its own term, so "war sea" finds records holding both words, in whatever
    // order they stand.
    for (const QString& word : SplitKeyWords(c.KeyWords))
        w.Contains("KeyWords", word);
    w.Contains("Producer", c.Producer);
    w.Contains("Director", c.Director);
    w.Contains("ReleasedBy", c.ReleasedBy);
    w.Equal("Category", c.CategoryText);
    w.Equal("PersonalRate", c.PersRateText);
    w.Equal("Rating", c.RatingText);
    w.Equal("Content", c.ContentText);
    // Only -1 means no year; 0 still adds a term.
    if (c.Year != -1)
        w.Contains("Year", QString::number(c.Year));

    const bool actor1 = IsGiven(c.Actor1);
    const bool actor2 = IsGiven(c.Actor2);
    // A second actor given alone takes the first one's place here, so secondStep stays empty and
    // one derivation is enough.
    if (actor1)
        w.Add(ActorTerm(c.Actor1));
    else if (actor2)
        w.Add(ActorTerm(c.Actor2));

    SearchCondition result;
    result.condition = w.text();
    if (actor1 && actor2)
        result.secondStep = ActorTerm(c.Actor2);
    return result;
}

QString RestrictExpression(const QString& source, const QString& condition)
{
    return source + QStringLiteral(" RESTRICT (") + condition + QStringLiteral(")");
}

} // namespace kelvra
