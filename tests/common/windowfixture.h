// What the tests of this folder's windows share beyond the window tests'
// support: a colour chooser that records what it was offered, and pixel
// checks of a screenshot.
#pragma once

#include "support/scriptedprompts.h"
#include "support/windowtests.h"

#include <QImage>
#include <QRect>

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

// How many pixels of rect have exactly this colour.
inline int PixelsOf(const QImage& image, const QRect& rect, const QColor& colour)
{
    int n = 0;
    const QRect r = rect.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y) {
        for (int x = r.left(); x <= r.right(); ++x) {
            if (image.pixelColor(x, y).rgb() == colour.rgb())
                ++n;
        }
    }
    return n;
}

} // namespace kelvra::test
