// The pane in a dialog with its Profile Management window: Open() clicks
// ManageProfileButton in the advanced view and runs the given steps as the
// person at the keyboard of the window's modal loop; steps reach the window's
// controls by name and act through the toolkit's user-input calls only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "PaneFixture.h"

class WindowFixture : public PaneFixture {
protected:
    void SetUp() override
    {
        PaneFixture::SetUp();
        TKSetAlertPresenter(
            [](AlertType, CFStringRef error, CFStringRef explanation, void *data) {
                static_cast<WindowFixture *>(data)->alerts.push_back(Text(error) + "|" + Text(explanation));
            },
            this);
    }
    void TearDown() override
    {
        TKSetModalDriver(nullptr, nullptr);
        TKSetFileChooser(nullptr, nullptr);
        TKSetAlertPresenter(nullptr, nullptr);
        PaneFixture::TearDown();
    }

    // Starts the pane (if not yet) and shows its advanced view.
    void StartAdvanced()
    {
        if (pde == nullptr) {
            ASSERT_NO_FATAL_FAILURE(Start());
        }
        ASSERT_NO_FATAL_FAILURE(ShowAdvancedTab(1));
    }

    // Opens the window and runs steps inside its modal loop; a window still
    // open afterwards is closed with `closeWith`.  Fails the test when the
    // window does not open.
    void Open(const std::function<void()> &steps, const char *closeWith = "OKOverallButton")
    {
        ASSERT_NO_FATAL_FAILURE(StartAdvanced());
        struct Run {
            WindowFixture *self;
            const std::function<void()> *steps;
            const char *closeWith;
            bool ran;
        } run = {this, &steps, closeWith, false};
        TKSetModalDriver(
            [](WindowRef w, void *data) {
                auto *r = static_cast<Run *>(data);
                r->ran = true;
                r->self->profileWindow = w;
                (*r->steps)();
                if (IsWindowVisible(w))
                    TKUserClick(TKFindControlByName(w, r->closeWith), -1);
                r->self->profileWindow = nullptr;
            },
            &run);
        EXPECT_EQ(Click("ManageProfileButton"), noErr);
        TKSetModalDriver(nullptr, nullptr);
        ASSERT_TRUE(run.ran) << "the Profile Management window did not open";
    }

    // ---- Inside the window ----------------------------------------------------
    ControlRef W(const char *name)
    {
        ControlRef control = TKFindControlByName(profileWindow, name);
        EXPECT_NE(control, nullptr) << "no control named " << name << " in the window";
        return control;
    }
    OSStatus ClickW(const char *name, SInt32 value = -1) { return TKUserClick(W(name), value); }
    bool EnabledW(const char *name) { return IsControlEnabled(W(name)); }
    OSStatus Type(const char *field, const char *text) { return TKUserTypeText(W(field), text); }
    OSStatus Key(const char *field, char code)
    {
        const char key[2] = {code, '\0'};
        return TKUserKey(W(field), key, 0);
    }
    OSStatus Select(const char *field, SInt16 start, SInt16 end) { return TKUserSelectText(W(field), start, end); }
    // Puts bytes on the clipboard, then Command-V in the field.
    OSStatus Paste(const char *field, const std::string &bytes)
    {
        ClearCurrentScrap();
        ScrapRef scrap = nullptr;
        GetCurrentScrap(&scrap);
        PutScrapFlavor(scrap, kScrapFlavorTypeText, kScrapFlavorMaskNone, Size(bytes.size()), bytes.data());
        return TKUserKey(W(field), "v", cmdKey);
    }
    OSStatus Compose(const char *field, const char *text)
    {
        return TKUserComposeText(W(field), text, smUnicodeScript, 0);
    }
    OSStatus Row(ItemCount row) { return TKUserSelectDataBrowserRow(W("ProfileListBrowser"), row); }
    OSStatus Tick(ItemCount row) { return TKUserClickDataBrowserCell(W("ProfileListBrowser"), row, FourCC("indr")); }
    std::string FieldText(const char *field)
    {
        CFStringRef text = nullptr;
        GetControlData(W(field), 0, kControlEditTextCFStringTag, sizeof text, &text, nullptr);
        std::string s = Text(text);
        if (text != nullptr)
            CFRelease(text);
        return s;
    }
    // The rows of the list view: the five cells of each, tab-separated, as
    // "ticked<TAB>icon<TAB>profile name<TAB>file name<TAB>location".
    std::vector<std::string> Rows()
    {
        ControlRef browser = W("ProfileListBrowser");
        std::vector<std::string> rows;
        for (ItemCount r = 1; r <= TKDataBrowserCountRows(browser); ++r) {
            DataBrowserItemID item = TKDataBrowserRowItem(browser, r);
            std::string line;
            for (OSType p : {FourCC("indr"), FourCC("ficn"), FourCC("pnam"), FourCC("fnam"), FourCC("loca")}) {
                TKDataBrowserCell cell = {};
                TKDataBrowserCopyCell(browser, item, p, &cell);
                if (p == FourCC("indr"))
                    line += cell.hasButtonValue ? (cell.buttonValue == kThemeButtonOn ? "1" : "0") : "-";
                else if (p == FourCC("ficn"))
                    line += (cell.hasIcon && cell.icon != nullptr) ? "icon" : "";
                else
                    line += cell.text != nullptr ? Text(cell.text) : "";
                if (cell.text != nullptr)
                    CFRelease(cell.text);
                if (p != FourCC("loca"))
                    line += '\t';
            }
            rows.push_back(line);
        }
        return rows;
    }

    // ---- The profile list file ---------------------------------------------------
    struct Lists {
        std::unique_ptr<ProfileList[]> list{new ProfileList[3]()};
        SInt32 status = -1;
        ProfileList &operator[](int c) { return list[c]; }
    };
    Lists ReadLists()
    {
        Lists lists;
        lists.status = VxPListReadProfile_All(&lists[0], &lists[1], &lists[2]);
        return lists;
    }
    // The used file names of one list in slot order.
    std::vector<std::string> FileNames(int profileClass)
    {
        Lists lists = ReadLists();
        std::vector<std::string> names;
        for (const ProfileEntry &e : lists[profileClass].entry)
            if (e.InMenu != kInMenuEmpty)
                names.emplace_back(e.FileName);
        return names;
    }
    std::string CurrentFile()
    {
        char path[256];
        VxPListCurrentPath(path, sizeof path);
        return path;
    }
    std::string PreviousFile()
    {
        char path[256];
        VxPListPreviousPath(path, sizeof path);
        return path;
    }
    static std::string Slurp(const std::string &path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static bool Exists(const std::string &path) { return std::ifstream(path).good(); }

    // A user entry in the menus, on the hard disk.
    static ProfileEntry User(const char *file, const char *name, SInt32 location = kProfileLocationDisk)
    {
        ProfileEntry e = Profile(kInMenuUserListed, 2, file, name, location);
        e.IndexOnDevice = 500;
        return e;
    }
    static ProfileEntry Printer(SInt32 inMenu, const char *file, const char *name, SInt32 index)
    {
        ProfileEntry e = Profile(inMenu, 1, file, name, kProfileLocationDisk);
        e.IndexOnDevice = index;
        return e;
    }

    WindowRef profileWindow = nullptr;
    // The alerts shown, as "message|explanation".
    std::vector<std::string> alerts;
};
