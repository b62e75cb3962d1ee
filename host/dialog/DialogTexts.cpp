// The dialog's texts in English and Japanese.
#include "DialogTexts.h"

#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

#include "ControlView.h"
#include "HostError.h"

namespace {

// DialogText looks up the English key by exact byte comparison, so a key must match character for
// character, including "&", "…" and "%1". The first match wins, so a later entry with the same key
// is never reached. A key missing from the table is shown in English even when the language is
// Japanese.
const struct {
    // Holds both the lookup key and the English text shown. Its %N placeholders are filled by
    // QString::arg after lookup, so each translation must keep every one.
    const char *english;
    // Placeholders may be reordered because arg() replaces them by number. "Sent %1 to %2 as job
    // %3." puts %3 before %2 in Japanese, and both still fill correctly. Mnemonics here use the
    // "(&X)" suffix that SummaryLabel strips.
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
    {"&Open…", "開く(&O)…"},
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
    {"&Copies:", "部数(&C):"},
    {"Copies", "部数"},
    {"Collated", "丁合い"},
    {"C&ollated", "丁合い(&O)"},
    {"Print:", "印刷範囲:"},
    {"All", "すべて"},
    {"&All", "すべて(&A)"},
    {"Pa&ges:", "ページ(&G):"},
    {"Pages", "ページ"},
    {"e.g. 1-3,7", "例: 1-3,7"},
    {"Give pages as numbers and ranges, such as 1-3,7.", "ページは 1-3,7 のように番号と範囲で指定してください。"},
    {"Type the pages to print, such as 1-3,7.", "印刷するページを 1-3,7 のように入力してください。"},
    {"Give the last page of the range %1.", "範囲 %1 の最後のページを指定してください。"},
    {"Give a page after the last comma.", "最後のコンマの後にページを指定してください。"},
    {"Pages are counted from 1.", "ページは 1 から数えます。"},
    {"The range %1 runs backwards: write it as %2-%3.", "範囲 %1 が逆順です。%2-%3 と書いてください。"},
    {"Give the pages in ascending order, each once: %1 comes after a higher page.",
     "ページは昇順に、重複なく指定してください。%1 がそれより大きいページの後にあります。"},
    {"The page list cannot be printed: %1", "このページ指定では印刷できません: %1"},
    {"Paper &size:", "用紙サイズ(&S):"},
    {"Paper s&ource:", "給紙方法(&O):"},
    {"Paper &type:", "用紙の種類(&T):"},
    {"T&wo-sided:", "両面(&W):"},
    {"O&rientation:", "方向(&R):"},
    {"Portrait", "縦"},
    {"Landscape", "横"},
    {"Reverse landscape", "横 (逆向き)"},
    {"Reverse portrait", "縦 (逆向き)"},
    {"This printer has no other options.", "このプリンタにはほかのオプションはありません。"},
    {"On", "オン"},
    {"Off", "オフ"},
    {"Idle", "待機中"},
    {"Printing", "印刷中"},
    {"Stopped", "停止中"},
    {", not accepting jobs", "、ジョブを受け付けていません"},
    {"%1 is stopped: a job waits until the queue is resumed.", "%1 は停止しています。キューが再開されるまでジョブは待機します。"},
    {"%1 does not accept jobs now.", "%1 は現在ジョブを受け付けていません。"},
    {"No printers", "プリンタがありません"},
    {"The printer cannot be used.", "このプリンタは使用できません。"},
    {"This printer is not an ORVEN QV17.", "このプリンタは ORVEN QV17 ではありません。"},
    {"The document was not printed.", "書類は印刷されませんでした。"},
    {"The Color Options pane could not be loaded.", "カラーオプションのパネルを読み込めませんでした。"},
    {"Color Options are for ORVEN QV17 printers; this printer is another model. Copies, pages, layout and paper "
     "are in the other panes.",
     "カラーオプションは ORVEN QV17 プリンタ用です。このプリンタは別の機種です。"
     "部数、ページ、レイアウト、用紙はほかのパネルで設定できます。"},
    {"Saving defaults is for ORVEN QV17 printers.", "デフォルトの保存は ORVEN QV17 プリンタ用です。"},
    {"Unknown queue", "不明なキュー"},
    {"Open…", "開く…"},
    {"Choose a Document to Print", "印刷する書類を選択"},
    {"Documents (%1)", "書類 (%1)"},
    {"All files (*)", "すべてのファイル (*)"},
    {"Print “%1”", "「%1」を印刷"},
    {"standard input", "標準入力"},
    {"Choose a document with Open…, or drop one on this window.",
     "「開く…」で書類を選ぶか、このウインドウに書類をドロップしてください。"},
    {"These options conflict: %1.", "次のオプションが競合しています: %1。"},
    {"The printer may not print them as chosen. Change them in Paper or Printer Features, or print anyway.",
     "選んだとおりに印刷されない可能性があります。「用紙」または「プリンタの機能」で変更するか、このまま印刷してください。"},
    {"Print Anyway", "このまま印刷"},
    {"Layout", "レイアウト"},
    {"Job", "ジョブ"},
    {"Pages per &sheet:", "1 枚あたりのページ数(&S):"},
    {"Page &order:", "ページの順序(&O):"},
    {"Onl&y print:", "印刷するページ(&Y):"},
    {"&Reverse order", "逆順に印刷(&R)"},
    {"Scale to &fit the paper", "用紙に合わせて拡大縮小(&F)"},
    {"Left to right, top to bottom", "左から右、上から下"},
    {"Right to left, top to bottom", "右から左、上から下"},
    {"Top to bottom, left to right", "上から下、左から右"},
    {"Top to bottom, right to left", "上から下、右から左"},
    {"Left to right, bottom to top", "左から右、下から上"},
    {"Right to left, bottom to top", "右から左、下から上"},
    {"Bottom to top, left to right", "下から上、左から右"},
    {"Bottom to top, right to left", "下から上、右から左"},
    {"All pages", "すべてのページ"},
    {"Odd pages", "奇数ページ"},
    {"Even pages", "偶数ページ"},
    {"Choose more than one page per sheet to set their order.",
     "順序を設定するには、1 枚あたりのページ数を 2 以上にしてください。"},
    {"Pages per sheet", "1 枚あたりのページ数"},
    {"Page order", "ページの順序"},
    {"Only print", "印刷するページ"},
    {"Reverse order", "逆順に印刷"},
    {"Scale to fit", "用紙に合わせる"},
    {"&Priority:", "優先度(&P):"},
    {"(1 lowest, 100 highest)", "(1 が最低、100 が最高)"},
    {"Print &at:", "印刷のタイミング(&A):"},
    {"Now", "すぐに"},
    {"At", "指定時刻"},
    {"On hold", "保留"},
    {"Choose At to print at a time of day.", "時刻を指定して印刷するには「指定時刻」を選んでください。"},
    {"Cover pages:", "カバーページ:"},
    {"&Before:", "前(&B):"},
    {"A&fter:", "後(&F):"},
    {"None", "なし"},
    {"Cover pages need a CUPS queue.", "カバーページには CUPS のキューが必要です。"},
    {"Priority", "優先度"},
    {"Print at", "印刷のタイミング"},
    {"Cover pages", "カバーページ"},
    {"Choose Custom in Quick Color to change the advanced options.",
     "詳細オプションを変更するには、クイックカラーで「カスタム」を選んでください。"},
    {"Turn off Color Separation to print colour as grayscale.",
     "グレースケールで印刷するには、色分解をオフにしてください。"},
    {"Turn off Color as Grayscale to print colour separations.",
     "色分解を使うには、「グレースケールで印刷」をオフにしてください。"},
    {"Not used while Color as Grayscale is on.", "「グレースケールで印刷」がオンの間は使われません。"},
    {"Not used while Color as Grayscale is on or the RGB source is None.",
     "「グレースケールで印刷」がオンか、RGB ソースが「なし」の間は使われません。"},
    {"Not used while Color as Grayscale is on or the destination profile is not Auto.",
     "「グレースケールで印刷」がオンか、出力プロファイルが「自動」以外の間は使われません。"},
    {"Not used while Color as Grayscale is on or the simulation profile is None.",
     "「グレースケールで印刷」がオンか、シミュレーションプロファイルが「なし」の間は使われません。"},
    {"Not used while EconoMode is on or EdgeType is Off.",
     "エコノモードがオンか、エッジタイプが「オフ」の間は使われません。"},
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

// Offers CoreFoundation the two languages the table covers and takes its first choice, based on
// the user's preferred languages. If it returns nothing, the result is "en".
QString DialogLanguage()
{
    // Constant CFSTR strings are not released; the array retains them through
    // kCFTypeArrayCallBacks.
    const void *offered[] = {CFSTR("en"), CFSTR("ja")};
    CFArrayRef languages = CFArrayCreate(nullptr, offered, 2, &kCFTypeArrayCallBacks);
    // A Copy function, so the returned array is owned here and released below, along with the
    // array created above.
    CFArrayRef preferred = CFBundleCopyPreferredLocalizationsFromArray(languages);
    QString language = CFArrayGetCount(preferred) > 0
                           ? QStringFromCF(static_cast<CFStringRef>(CFArrayGetValueAtIndex(preferred, 0)))
                           : QStringLiteral("en");
    CFRelease(preferred);
    CFRelease(languages);
    return language;
}

// Asks for the language on every call, and in Japanese scans the whole table each time. In English
// the key itself is returned without consulting the table.
QString DialogText(const char *english)
{
    if (DialogLanguage() == QLatin1String("ja"))
        for (const auto &t : kTexts)
            if (std::strcmp(t.english, english) == 0)
                return QString::fromUtf8(t.japanese);
    return QString::fromUtf8(english);
}

// Each headline's English text must also be a key in kTexts for its Japanese form to be found.
QString DialogFailureText(int status)
{
    switch (status) {
    case kHostOtherModel:
        return DialogText("This printer is not an ORVEN QV17.");
    case kHostPrintFailed:
        return DialogText("The document was not printed.");
    case kHostPaneFailed:
        return DialogText("The Color Options pane could not be loaded.");
    // Any status without its own case, such as a bad queue, gets the general "cannot be used"
    // headline.
    default:
        return DialogText("The printer cannot be used.");
    }
}
