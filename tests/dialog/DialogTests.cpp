// The dialog's widgets mirror the toolkit model, and a person's clicks and
// keys reach the pane through the toolkit.
#include "DialogFixture.h"

#include <QCheckBox>
#include <QTabBar>
#include <QTreeWidget>

TEST_F(DialogTest, WidgetsMirrorTheModelAndFollowItsChanges)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    ExpectMirrors(dialog->hostPane());
    // The host pane sits inset in its window; the views land inside it.
    QWidget *standard = Widget("StandardOptionsPane");
    EXPECT_EQ(standard->mapTo(dialog->paneArea(), QPoint(0, 0)),
              QPoint(PrintDialog::kPaneInset, PrintDialog::kPaneInset));

    // Changes the pane makes are shown; nothing else is.
    ControlRef brightness = Control("BrightnessPopup");
    SetControl32BitValue(brightness, 3);
    DisableControl(Control("EconoModeCheckBox"));
    SetControlTitleWithCFString(Control("ColorSeparationCheckBox"), CFSTR("Separate"));
    SetControlVisibility(Control("EdgeTypePopup"), false, false);
    AppendMenuItemTextWithCFString(GetControlPopupMenuHandle(brightness), CFSTR("Brighter still"), 0, 0, nullptr);
    ExpectMirrors(dialog->hostPane());
    EXPECT_EQ(Widget("BrightnessPopup")->findChild<QComboBox *>()->itemText(CountMenuItems(GetControlPopupMenuHandle(brightness)) - 1),
              "Brighter still");
}

TEST_F(DialogTest, ClicksAndKeysGoThroughTheToolkitAndTheRulesGreyWidgets)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    // Only the Custom preset opens the advanced view: its button is grey.
    EXPECT_FALSE(Widget("GoToAdvancedOptionsButton")->isEnabled());
    ControlRef quick = Control("QuickColorPopup");
    PickItem("QuickColorPopup", GetControl32BitMaximum(quick));
    EXPECT_EQ(GetControl32BitValue(quick), GetControl32BitMaximum(quick));
    EXPECT_TRUE(Widget("GoToAdvancedOptionsButton")->isEnabled());

    // Grayscale greys the colour-management popups, in the model and on screen.
    ClickWidget("ColorAsGrayCheckBox");
    EXPECT_EQ(GetControl32BitValue(Control("ColorAsGrayCheckBox")), 1);
    ClickWidget("GoToAdvancedOptionsButton");
    EXPECT_FALSE(Widget("StandardOptionsPane")->isVisible());
    EXPECT_TRUE(Widget("AdvancedOptionsPane")->isVisible());
    EXPECT_FALSE(Widget("ImageRGBSourcePopup")->isEnabled());
    ExpectMirrors(dialog->hostPane());

    // A click on a tab selects it through the toolkit; the pane shows its pane.
    auto *bar = Widget("AdvancedOptionsTab")->findChild<QTabBar *>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(GetControl32BitValue(Control("AdvancedOptionsTab")), 3);
    EXPECT_TRUE(Widget("GraphicsTabPane")->isVisible());
    EXPECT_FALSE(Widget("ImageTabPane")->isVisible());

    // Untick through the standard view: the popups come back.
    ClickWidget("GoToStandardOptionsButton");
    ClickWidget("ColorAsGrayCheckBox");
    EXPECT_EQ(GetControl32BitValue(Control("ColorAsGrayCheckBox")), 0);
    ExpectMirrors(dialog->hostPane());
    EXPECT_TRUE(Widget("ImageRGBSourcePopup")->isEnabled());

    // A click on a grey control does nothing to the model.
    PickItem("QuickColorPopup", 1);
    SInt32 tab = GetControl32BitValue(Control("AdvancedOptionsTab"));
    ClickWidget("GoToAdvancedOptionsButton");
    EXPECT_TRUE(Widget("StandardOptionsPane")->isVisible());
    EXPECT_EQ(GetControl32BitValue(Control("AdvancedOptionsTab")), tab);
}

TEST_F(DialogTest, SummaryListsTheTwentySevenPairs)
{
    ASSERT_NO_FATAL_FAILURE(Start());
    PickItem("BrightnessPopup", 2);
    dialog->showPane(1);
    ASSERT_EQ(dialog->summary()->topLevelItemCount(), 27);
    EXPECT_EQ(dialog->summary()->topLevelItem(1)->text(0), "Brightness");
    EXPECT_EQ(dialog->summary()->topLevelItem(1)->text(1),
              Widget("BrightnessPopup")->findChild<QComboBox *>()->itemText(1));
}
