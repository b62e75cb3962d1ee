// The desktop dialog in this process on Qt's offscreen platform, on the
// sample PPD (or a queue of a test scheduler), with a throwaway home folder
// for the profile list.  Helpers find a control's widget by the control's
// resource name and check that the widgets show what the model holds.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QTest>

#include <memory>
#include <string>

#include "PrintDialog.h"

class DialogTest : public ::testing::Test {
protected:
    static std::string SamplePPD() { return QV_SOURCE_DIR "/resources/ppd/ORVEN-QV17.ppd"; }

    void SetUp() override;
    void TearDown() override;
    // Starts the dialog in the language ("en", "ja") on the PPD or the queue.
    void Start(const char *language = "en", const std::string &queue = "", const std::string &file = "");

    // The pane's control of that name in the window (the pane's or the modal
    // window's), and the widget that shows it.
    ControlRef Control(const char *name, WindowRef window = nullptr);
    QWidget *Widget(const char *name, WindowRef window = nullptr);
    // A click on the widget of the control, as a person makes it: at a point
    // of the top-level window, so that Qt's hit-testing picks the widget.
    void ClickWidget(const char *name, WindowRef window = nullptr);
    // A press and release at point (in w's coordinates), sent to w's
    // top-level window.
    static void ClickAt(QWidget *w, QPoint point, Qt::KeyboardModifiers modifiers = {});
    // A turn of the wheel (delta in eighths of a degree) at w's centre, sent
    // to w's top-level window as the platform sends it.
    static void WheelAt(QWidget *w, int delta);
    // The centre of the control's bounds in its top-level window, and the
    // widget Qt finds there.
    QPoint CentreOf(ControlRef control, QWidget **top = nullptr);
    // Picks item (from 1) of a popup with the keyboard, as a person can.
    void PickItem(const char *name, int item, WindowRef window = nullptr);
    // The window of the running modal loop, or null.
    WindowRef ModalWindow();

    // Checks that every widget under control shows the model's placement,
    // visibility, enabling, value, title and items.
    void ExpectMirrors(ControlRef control);

    std::string home;
    std::unique_ptr<PrintDialog> dialog;
};
