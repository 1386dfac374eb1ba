// The search condition: the remembered criteria turned into the engine's
// restriction expression language.
//
// Terms come in a fixed order (titles and texts, key words, people, list
// items, year, actors) joined by " .AND. ". Values go in exactly as the user
// typed them apart from carets, which would end the quoted value early; the
// engine binds each value as a parameter, so no value text can change the
// expression's meaning beyond its own term.
//
// The condition is an ordinary growing string, never a fixed buffer: the
// longest criteria (every field full, forty one-letter key words) give about
// 2,100 characters, more than the 1,500 such a buffer would hold, and nothing
// is ever cut.
#pragma once

#include "search/searchcriteria.h"

#include <QString>

namespace kelvra {

// "Field ~ ^*value*^": the field contains the value.
QString ContainsTerm(const QString& field, const QString& value);
// "Field = ^value^": the field equals the value.
QString EqualTerm(const QString& field, const QString& value);
// "(Star1 ~ ^*N*^ .OR. ... Star4 ~ ^*N*^)": any of the four stars contains N.
QString ActorTerm(const QString& name);

// The key words split at runs of blanks, in the order typed.
QStringList SplitKeyWords(const QString& keyWords);

// True when a criterion value counts as given (not empty after trimming).
bool IsGiven(const QString& value);

// What a search derives: the condition on the collection and, when both actor
// fields are filled, the second actor's term that narrows the first result.
struct SearchCondition {
    QString condition;  // empty when no criterion was given
    QString secondStep; // empty unless both actors are given
    bool empty() const { return condition.isEmpty(); }
};

SearchCondition BuildSearchCondition(const SearchCriteria& criteria);

// "<source> RESTRICT (<condition>)".
QString RestrictExpression(const QString& source, const QString& condition);

} // namespace kelvra
