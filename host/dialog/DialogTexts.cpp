// The dialog's texts in English and Japanese.
#include "DialogTexts.h"

#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

#include "ControlView.h"
#include "HostError.h"

namespace {

const struct {
    const char *english;
    const char *japanese;
} kTexts[] = {
    {"Printer:", "プリンタ:"},
    // Labels and buttons with their mnemonics (Alt and the marked letter).
    {"P&rinter:", "プリンタ(&R):"},
    {"&Print", "印刷(&P)"},
    {"&Cancel", "キャンセル(&C)"},
    {"&Help", "ヘルプ(&H)"},
    {"Save as &Defaults", "デフォルトとして保存(&D)"},
    {"Print to &File…", "ファイルに出力(&F)…"},
    {"Save as Pre&set…", "プリセットとして保存(&S)…"},
    {"Dele&te Preset", "プリセットを削除(&T)"},
    {"C&opies:", "部数(&O):"},
    {"Co&llated", "丁合い(&L)"},
    {"Print &range:", "印刷範囲(&R):"},
    {"&All", "すべて(&A)"},
    {"Pa&ges:", "ページ(&G):"},
    {"Pane", "パネル"},
    {"Print", "印刷"},
    {"Cancel", "キャンセル"},
    {"Help", "ヘルプ"},
    {"Save as Defaults", "デフォルトとして保存"},
    {"Save as Preset…", "プリセットとして保存…"},
    {"Save as Preset", "プリセットとして保存"},
    {"Delete Preset", "プリセットを削除"},
    {"Name of the preset (other applications list it as QUEUE/NAME):",
     "プリセットの名前 (ほかのアプリケーションでは キュー/名前 と表示されます):"},
    {"Saved these options as the preset %1.", "これらのオプションをプリセット %1 として保存しました。"},
    {"Deleted the preset %1.", "プリセット %1 を削除しました。"},
    {"Profiles that cannot reach the printer", "プリンターに届かないプロファイル"},
    {"Print again to print without them.", "もう一度「印刷」を押すと、それらなしで印刷します。"},
    {"Summary", "概要"},
    {"Option", "項目"},
    {"Setting", "設定"},
    {"Looking for profiles on the printer…", "プリンタ上のプロファイルを探しています…"},
    {"%1 (PPD file)", "%1 (PPD ファイル)"},
    {"Printing and saving defaults need a CUPS queue.", "印刷とデフォルトの保存には CUPS のキューが必要です。"},
    {"Give a file to print on the command line.", "印刷するファイルをコマンドラインで指定してください。"},
    {"Sent %1 to %2 as job %3.", "%1 をジョブ %3 として %2 に送信しました。"},
    {"Saved these options as your defaults for %1.", "これらのオプションを %1 のデフォルトとして保存しました。"},
    {"Help: Color Options",
     "ヘルプ: カラーオプション"},
    {"Color Options sets how the printer reproduces colour. Choose a Quick Color preset, or choose Custom and "
     "open Advanced Color Options to set images, text and graphics separately and to manage the printer's "
     "custom profiles. Summary lists every choice.",
     "カラーオプションでは、プリンタの色の再現方法を設定します。クイックカラーのプリセットを選ぶか、"
     "「カスタム」を選んで詳細カラーオプションを開き、イメージ、テキスト、グラフィックスを個別に設定したり、"
     "プリンタのカスタムプロファイルを管理したりできます。概要にはすべての設定が表示されます。"},
    {"Copies & Pages", "部数とページ"},
    {"Paper", "用紙"},
    {"Printer Features", "プリンタの機能"},
    {"Copies:", "部数:"},
    {"Copies", "部数"},
    {"Collated", "丁合い"},
    {"Print:", "印刷範囲:"},
    {"All", "すべて"},
    {"Pages:", "ページ:"},
    {"Pages", "ページ"},
    {"e.g. 1-3,7", "例: 1-3,7"},
    {"Give pages as numbers and ranges, such as 1-3,7.", "ページは 1-3,7 のように番号と範囲で指定してください。"},
    {"Paper size:", "用紙サイズ:"},
    {"Paper source:", "給紙方法:"},
    {"Paper type:", "用紙の種類:"},
    {"Two-sided:", "両面:"},
    {"Orientation:", "方向:"},
    {"Portrait", "縦"},
    {"Landscape", "横"},
    {"Reverse landscape", "横 (逆向き)"},
    {"Reverse portrait", "縦 (逆向き)"},
    {"This printer has no other options.", "このプリンタにはほかのオプションはありません。"},
    {"These options conflict: %1.", "次のオプションが競合しています: %1。"},
    {"On", "オン"},
    {"Off", "オフ"},
    {"Idle", "待機中"},
    {"Printing", "印刷中"},
    {"Stopped", "停止中"},
    {", not accepting jobs", "、ジョブを受け付けていません"},
    {"%1 is stopped: a job waits until the queue is resumed.", "%1 は停止しています。キューが再開されるまでジョブは待機します。"},
    {"%1 does not accept jobs now.", "%1 は現在ジョブを受け付けていません。"},
    {"No printers", "プリンタがありません"},
    {"The printer cannot be used: its queue is unknown, the scheduler does not answer, or its PPD cannot be read.",
     "このプリンタは使用できません。キューが見つからないか、スケジューラが応答しないか、PPD を読み込めません。"},
    {"This printer is not an ORVEN QV17: Color Options cannot be used with it.",
     "このプリンタは ORVEN QV17 ではないため、カラーオプションは使用できません。"},
    {"CUPS refused the job or the options.", "CUPS がジョブまたはオプションを受け付けませんでした。"},
    {"The Color Options pane could not be loaded.", "カラーオプションのパネルを読み込めませんでした。"},
    {"This printer is not an ORVEN QV17, so Color Options has nothing to set. Print uses the printer's own "
     "defaults.",
     "このプリンタは ORVEN QV17 ではないため、カラーオプションで設定する項目はありません。"
     "印刷にはプリンタ自身のデフォルトが使われます。"},
    {"The printer did not answer; showing the profiles known so far.",
     "プリンタが応答しませんでした。これまでに分かっているプロファイルを表示しています。"},
    {"Preview", "プレビュー"},
    {"Previous", "前へ"},
    {"Next", "次へ"},
    {"No document to preview.", "プレビューする書類がありません。"},
    {"The document comes from standard input: there is no preview.", "書類は標準入力から読み込まれるため、プレビューはありません。"},
    {"Preparing the preview…", "プレビューを準備しています…"},
    {"The page list selects no pages of this document.", "ページの指定にこの書類のページが含まれていません。"},
    {"page %1", "ページ %1"},
    {"pages %1", "ページ %1"},
    {"Sheet %1 of %2 (%3)", "用紙 %1/%2 (%3)"},
    {"The PDF file cannot be read.", "PDF ファイルを読み込めません。"},
    {"The PDF file is protected by a password.", "PDF ファイルはパスワードで保護されています。"},
    {"This build of the dialog cannot preview PDF files.", "このダイアログは PDF ファイルをプレビューできません。"},
    {"Ghostscript (gs) is needed to preview PostScript files.", "PostScript ファイルのプレビューには Ghostscript (gs) が必要です。"},
    {"Ghostscript could not read the PostScript file.", "Ghostscript が PostScript ファイルを読み込めませんでした。"},
    {"There is no preview for this kind of document.", "この種類の書類はプレビューできません。"},
    {"The document cannot be read.", "書類を読み込めません。"},
    {"The document has no pages.", "書類にページがありません。"},
    {"Print to File…", "ファイルに出力…"},
    {"Print to File", "ファイルに出力"},
    {"Printer data (*.prn *.ps);;All files (*)", "プリンタデータ (*.prn *.ps);;すべてのファイル (*)"},
    {"A document read from standard input can only be printed.", "標準入力から読み込んだ書類は印刷のみできます。"},
    {"Saving what the printer would receive…", "プリンタに送られるデータを保存しています…"},
    {"Saved what the printer would receive to %1.", "プリンタに送られるデータを %1 に保存しました。"},
    {"Looking for profiles on the printer at %1…", "%1 のプリンタ上のプロファイルを探しています…"},
    {"The printer's stored profiles can be read only over the network; showing the profiles known so far.",
     "プリンタに保存されたプロファイルはネットワーク経由でのみ読み込めます。"
     "これまでに分かっているプロファイルを表示しています。"},
    {"The printer's host %1 cannot be found; showing the profiles known so far.",
     "プリンタのホスト %1 が見つかりません。これまでに分かっているプロファイルを表示しています。"},
    {"The SNMP library cannot be loaded, so the printer's stored profiles cannot be read; showing the profiles "
     "known so far.",
     "SNMP ライブラリを読み込めないため、プリンタに保存されたプロファイルを読み込めません。"
     "これまでに分かっているプロファイルを表示しています。"},
};

} // namespace

QString DialogLanguage()
{
    const void *offered[] = {CFSTR("en"), CFSTR("ja")};
    CFArrayRef languages = CFArrayCreate(nullptr, offered, 2, &kCFTypeArrayCallBacks);
    CFArrayRef preferred = CFBundleCopyPreferredLocalizationsFromArray(languages);
    QString language = CFArrayGetCount(preferred) > 0
                           ? QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(preferred, 0)))
                           : QStringLiteral("en");
    CFRelease(preferred);
    CFRelease(languages);
    return language;
}

QString DialogText(const char *english)
{
    if (DialogLanguage() == QLatin1String("ja"))
        for (const auto &t : kTexts)
            if (std::strcmp(t.english, english) == 0)
                return QString::fromUtf8(t.japanese);
    return QString::fromUtf8(english);
}

QString DialogFailureText(int status)
{
    switch (status) {
    case kHostOtherModel:
        return DialogText("This printer is not an ORVEN QV17: Color Options cannot be used with it.");
    case kHostPrintFailed:
        return DialogText("CUPS refused the job or the options.");
    case kHostPaneFailed:
        return DialogText("The Color Options pane could not be loaded.");
    default:
        return DialogText(
            "The printer cannot be used: its queue is unknown, the scheduler does not answer, or its PPD cannot be read.");
    }
}
