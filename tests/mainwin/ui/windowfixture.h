// What the tests of this folder's windows share beyond the window tests'
// support: a colour chooser that records what it was offered.
#pragma once

#include "support/screenshot.h"
#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <vector>

namespace kelvra::test {

// The scripted colour chooser, which also notes the colour it was opened
// with and the custom colours it was offered, and may change those as the
// system's chooser does when the user defines one.
class ChooserPrompts : public ScriptedPrompts {
public:
    struct Call {
        QColor initial;
        QList<QColor> custom;
    };
    std::optional<QColor> ChooseColour(QWidget* parent, const QColor& initial, QList<QColor>& custom) override
    {
        calls.push_back({initial, custom});
        if (!customAfter.isEmpty())
            custom = customAfter;
        return ScriptedPrompts::ChooseColour(parent, initial, custom);
    }
    std::vector<Call> calls;
    QList<QColor> customAfter;
};

} // namespace kelvra::test
