// The colours a colour set gives a window's controls: every predefined set
// must leave buttons, check boxes and radio buttons readable.
#include "common/colourscheme.h"
#include "mainwin/layer/windowlayer.h"
#include "support/contrast.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace kelvra {
namespace {

// Goes through every predefined set, with a fresh window each time so that no palette is carried
// over from the set before.
TEST(WindowColours, ControlsWriteInTheRadioAndCheckColourOfEverySet)
{
    for (const NamedColourSet& set : PredefinedColourSets()) {
        SCOPED_TRACE(set.name.toStdString());
        QWidget window;
        // The controls are made after the colours are applied and get no palette of their own
        // here, so what they show is what the window hands down to its children.
        ApplyColourSet(&window, set.colours);
        auto* button = new QPushButton(QStringLiteral("&Ok"), &window);
        auto* check = new QCheckBox(QStringLiteral("Check"), &window);
        auto* radio = new QRadioButton(QStringLiteral("Radio"), &window);
        const QColor text = ToQColor(set.colours[Colour::RadioCheck]);
        EXPECT_EQ(button->palette().color(QPalette::Button), ToQColor(set.colours[Colour::Background]));
        EXPECT_EQ(button->palette().color(QPalette::ButtonText), text);
        EXPECT_EQ(check->palette().color(QPalette::WindowText), text);
        EXPECT_EQ(radio->palette().color(QPalette::WindowText), text);
        // This asks only that the two colours differ; it measures no contrast.
        EXPECT_NE(text, ToQColor(set.colours[Colour::Background])) << "readable on its background";
    }
}

TEST(WindowColours, PreparedButtonsKeepTheSystemFaceAndText)
{
    // The main window's buttons: the window's background around them, the
    // system's face and text on them, so a black background leaves them
    // readable.
    QWidget window;
    // The set is picked by its place in the list, so the name is checked next: if the list is
    // reordered, the test stops there instead of testing another set.
    const ColourSet& midnight = PredefinedColourSets()[2].colours;
    ASSERT_EQ(PredefinedColourSets()[2].name, "Midnight Black");
    ApplyColourSet(&window, midnight);
    auto* button = new QPushButton(QStringLiteral("&Add"), &window);
    // Applying the set alone gives buttons the set's background as their face, as the test above
    // shows. This call must bring back the system's face and leave only the surroundings in the
    // window's colour.
    PrepareBrush(button, ToQColor(midnight[Colour::Background]));
    const QPalette system = QApplication::palette();
    EXPECT_EQ(button->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(button->palette().color(QPalette::Button), system.color(QPalette::Button));
    // The text is compared with the system's WindowText, not with its ButtonText.
    EXPECT_EQ(button->palette().color(QPalette::Active, QPalette::ButtonText),
              system.color(QPalette::Active, QPalette::WindowText));
    // The disabled text has to meet two demands that pull apart: it must differ from the enabled
    // text, yet keep a contrast of at least 3 against the face.
    const QColor disabled = button->palette().color(QPalette::Disabled, QPalette::ButtonText);
    const QColor face = system.color(QPalette::Button);
    EXPECT_NE(disabled, system.color(QPalette::Active, QPalette::WindowText)) << "a disabled button looks it";
    EXPECT_GE(test::ContrastRatio(disabled, face), 3.0) << "and stays readable on the system face";
}

} // namespace
} // namespace kelvra
