/*
 * Parses restrictions and derivations by recursive descent into a tree of RestrictionNode.
 * Condition calls Or, which calls And, which calls Primary, one method for each level of
 * precedence, down to Term for a field, an operator and a value. The methods share one position,
 * pos_, which moves forward as tokens are accepted. A failure comes back as nullopt and the levels
 * above pass it on, so a caller gets a whole tree or nothing.
 */
#include "restriction.h"

namespace kelvra {

namespace {

class Parser {
public:
    explicit Parser(const QString& text) : s_(text) {}

    std::optional<RestrictionNode> Condition()
    {
        auto node = Or(0);
        SkipBlanks();
        // Text left over behind a complete condition makes it malformed, as in "Year=1990 )".
        if (!node || pos_ != s_.size())
            return std::nullopt;
        return node;
    }

    std::optional<QString> Name()
    {
        SkipBlanks();
        const qsizetype start = pos_;
        if (pos_ < s_.size() && IsNameStart(s_.at(pos_))) {
            ++pos_;
            while (pos_ < s_.size() && IsNameChar(s_.at(pos_)))
                ++pos_;
        }
        if (pos_ == start)
            return std::nullopt;
        return s_.mid(start, pos_ - start);
    }

    // Moves past the word only on a match. Otherwise just the blanks before it are consumed, so
    // the caller can try another word at the same place, as Term does with "=" and "~".
    bool Keyword(QLatin1String word)
    {
        SkipBlanks();
        if (s_.mid(pos_, word.size()).compare(word, Qt::CaseInsensitive) != 0)
            return false;
        const qsizetype after = pos_ + word.size();
        // A keyword made of letters must not run on into a name.
        if (QChar(word.back()).isLetter() && after < s_.size() && IsNameChar(s_.at(after)))
            return false;
        pos_ = after;
        return true;
    }

    bool AtEnd()
    {
        SkipBlanks();
        return pos_ == s_.size();
    }

private:
    // Deep nesting cannot exhaust the stack.
    static constexpr int kMaxDepth = 64;

    static bool IsNameStart(QChar c) { return c.isLetter() && c.unicode() < 128; }
    static bool IsNameChar(QChar c) { return c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_')); }

    void SkipBlanks()
    {
        while (pos_ < s_.size() && (s_.at(pos_) == QLatin1Char(' ') || s_.at(pos_) == QLatin1Char('\t')))
            ++pos_;
    }

    std::optional<RestrictionNode> Or(int depth)
    {
        return Joined(depth, QLatin1String(".OR."), RestrictionNode::Kind::Or, &Parser::And);
    }
    std::optional<RestrictionNode> And(int depth)
    {
        return Joined(depth, QLatin1String(".AND."), RestrictionNode::Kind::And, &Parser::Primary);
    }

    // Reads operands of the next tighter level joined by one keyword. A single operand comes back
    // without a node around it, and "A=1 .OR. B=2 .OR. C=3" gives one Or node with three children.
    // Since And is the operand of Or, "A=1 .OR. B=2 .AND. C=3" becomes an Or of A and the And of B
    // and C.
    std::optional<RestrictionNode> Joined(int depth, QLatin1String keyword, RestrictionNode::Kind kind,
                                          std::optional<RestrictionNode> (Parser::*operand)(int))
    {
        auto first = (this->*operand)(depth);
        if (!first)
            return std::nullopt;
        if (!Keyword(keyword))
            return first;
        RestrictionNode node;
        node.kind = kind;
        node.children.push_back(std::move(*first));
        do {
            auto next = (this->*operand)(depth);
            if (!next)
                return std::nullopt;
            node.children.push_back(std::move(*next));
        } while (Keyword(keyword));
        return node;
    }

    std::optional<RestrictionNode> Primary(int depth)
    {
        // Each open parenthesis adds one to a depth that starts at 0, so 64 nested ones parse and
        // a 65th is refused.
        if (depth > kMaxDepth)
            return std::nullopt;
        if (Keyword(QLatin1String("("))) {
            auto inner = Or(depth + 1);
            if (!inner || !Keyword(QLatin1String(")")))
                return std::nullopt;
            return inner;
        }
        return Term();
    }

    std::optional<RestrictionNode> Term()
    {
        RestrictionNode node;
        auto field = Name();
        if (!field)
            return std::nullopt;
        node.field = *field;
        if (Keyword(QLatin1String("=")))
            node.kind = RestrictionNode::Kind::Equal;
        else if (Keyword(QLatin1String("~")))
            node.kind = RestrictionNode::Kind::Contains;
        else
            return std::nullopt;
        auto value = Value();
        if (!value)
            return std::nullopt;
        node.value = *value;
        return node;
    }

    // An empty string is a valid value, written ^^, and differs from nullopt.
    std::optional<QString> Value()
    {
        SkipBlanks();
        if (pos_ < s_.size() && s_.at(pos_) == QLatin1Char('^')) {
            const qsizetype close = s_.indexOf(QLatin1Char('^'), pos_ + 1);
            if (close < 0)
                return std::nullopt;
            const QString v = s_.mid(pos_ + 1, close - pos_ - 1);
            pos_ = close + 1;
            return v;
        }
        const qsizetype start = pos_;
        // A dot does not end a bare value, so a keyword such as .AND. needs a blank before it or
        // it becomes part of the value.
        while (pos_ < s_.size()) {
            const QChar c = s_.at(pos_);
            if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('^') || c == QLatin1Char('(') ||
                c == QLatin1Char(')'))
                break;
            ++pos_;
        }
        if (pos_ == start || (pos_ < s_.size() && s_.at(pos_) == QLatin1Char('^')))
            return std::nullopt;
        return s_.mid(start, pos_ - start);
    }

    // Only a reference is kept, so the text must outlive the parser.
    const QString& s_;
    qsizetype pos_ = 0;

    friend std::optional<Derivation> kelvra::ParseDerivation(const QString&);
};

} // namespace

std::optional<RestrictionNode> ParseRestriction(const QString& text)
{
    return Parser(text).Condition();
}

std::optional<Derivation> ParseDerivation(const QString& text)
{
    Parser p(text);
    Derivation d;
    auto source = p.Name();
    if (!source)
        return std::nullopt;
    d.source = *source;
    // A source alone is a complete derivation; its condition stays without a value.
    if (p.AtEnd())
        return d;
    if (!p.Keyword(QLatin1String("RESTRICT")))
        return std::nullopt;
    p.SkipBlanks();
    // The parenthesis is looked at but left unread, because Condition has to parse it together
    // with its partner. Without this test "K2TAB RESTRICT Year=1990" would be accepted.
    if (p.pos_ >= text.size() || text.at(p.pos_) != QLatin1Char('('))
        return std::nullopt;
    d.condition = p.Condition();
    if (!d.condition)
        return std::nullopt;
    return d;
}

} // namespace kelvra
