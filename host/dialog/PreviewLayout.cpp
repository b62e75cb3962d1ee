/*
 * Turns CUPS job options into a PreviewLayout, then derives from it the grid of a sheet, each
 * cell's place and the list of sheets. PreviewLayoutFromOptions checks values against fixed lists,
 * so the later functions can count on numberUp being one of six counts and order one of eight
 * four-letter codes. PreviewSheets applies page-ranges, number-up, page-set and outputorder, in
 * that order.
 */
#include "PreviewLayout.h"

#include <algorithm>
#include <cstdlib>

namespace {

// A whole number from text, or fallback.
int sNumber(const std::string &text, int fallback)
{
    // At most nine digits keeps atoi inside int; a sign, a space or an empty text gives fallback.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return fallback;
    return std::atoi(text.c_str());
}

// Whether page (from 1) is in the page list: numbers and ranges, "N-" to
// the end.  Pieces that are not numbers select nothing.
bool sInRanges(const std::string &ranges, int page)
{
    size_t start = 0;
    // The test is <= so that the piece after the last comma is read too. For "1-3,7" and page 7,
    // the pieces "1-3" and then "7" are tried.
    while (start <= ranges.size()) {
        size_t end = ranges.find(',', start);
        if (end == std::string::npos)
            end = ranges.size();
        std::string piece = ranges.substr(start, end - start);
        start = end + 1;
        size_t dash = piece.find('-');
        int first = sNumber(dash == std::string::npos ? piece : piece.substr(0, dash), -1);
        // A trailing dash gives 1 << 30 as the end: "5-" takes page 9.
        int last = dash == std::string::npos ? first : (dash + 1 == piece.size() ? 1 << 30 : sNumber(piece.substr(dash + 1), -1));
        if (dash == 0)
            first = 1;
        if (first >= 1 && last >= first && page >= first && page <= last)
            return true;
    }
    return false;
}

} // namespace

PreviewLayout PreviewLayoutFromOptions(const std::map<std::string, std::string> &options)
{
    PreviewLayout layout;
    auto value = [&](const char *name) {
        auto it = options.find(name);
        return it == options.end() ? std::string() : it->second;
    };
    const int up = sNumber(value("number-up"), 1);
    // A count outside the list leaves the default of 1.
    for (int allowed : {1, 2, 4, 6, 9, 16})
        if (up == allowed)
            layout.numberUp = up;
    static const char *const kOrders[] = {"lrtb", "lrbt", "rltb", "rlbt", "tblr", "tbrl", "btlr", "btrl"};
    const std::string order = value("number-up-layout");
    if (std::find(std::begin(kOrders), std::end(kOrders), order) != std::end(kOrders))
        layout.order = order;
    const std::string orientation = value("orientation-requested");
    // Landscape when orientation-requested is 4 or 5. When it is absent, any landscape option
    // counts unless its value is "false".
    layout.landscape = orientation == "4" || orientation == "5" ||
                       (orientation.empty() && options.count("landscape") != 0 && value("landscape") != "false");
    layout.pageRanges = value("page-ranges");
    const std::string set = value("page-set");
    if (set == "odd" || set == "even")
        layout.pageSet = set;
    layout.reverse = value("outputorder") == "reverse";
    return layout;
}

PreviewGrid PreviewGridFor(const PreviewLayout &layout)
{
    PreviewGrid grid;
    switch (layout.numberUp) {
    // A 2-up grid is 2 columns by 1 row, and the sheet lies landscape.
    case 2: grid = {2, 1, true}; break;
    case 4: grid = {2, 2, false}; break;
    case 6: grid = {3, 2, true}; break;
    case 9: grid = {3, 3, false}; break;
    case 16: grid = {4, 4, false}; break;
    default: grid = {1, 1, false}; break;
    }
    // A landscape sheet of 2 or 6 pages stands upright again, its pages in rows.
    if (layout.landscape) {
        // Landscape 2-up: {2, 1, true} becomes 1 column by 2 rows on an upright sheet. Landscape
        // 4-up keeps 2 by 2 and only turns the sheet.
        grid.landscape = !grid.landscape;
        if (layout.numberUp == 2 || layout.numberUp == 6)
            std::swap(grid.columns, grid.rows);
    }
    return grid;
}

PreviewCell PreviewCellAt(const PreviewLayout &layout, const PreviewGrid &grid, int index)
{
    // Orders beginning with l or r fill across a row first; tb and bt orders fill down a column
    // first.
    const bool acrossFirst = layout.order[0] == 'l' || layout.order[0] == 'r';
    const bool rightToLeft = layout.order.find("rl") != std::string::npos;
    const bool bottomToTop = layout.order.find("bt") != std::string::npos;
    PreviewCell cell;
    if (acrossFirst) {
        // lrtb on a 2 by 2 grid, index 3: column 1, row 1. The % rows wraps an index past the
        // sheet's cells.
        cell.column = index % grid.columns;
        cell.row = index / grid.columns % grid.rows;
    } else {
        // tblr on 3 columns by 2 rows, index 2: row 0, column 1.
        cell.row = index % grid.rows;
        cell.column = index / grid.rows % grid.columns;
    }
    if (rightToLeft)
        cell.column = grid.columns - 1 - cell.column;
    if (bottomToTop)
        cell.row = grid.rows - 1 - cell.row;
    return cell;
}

std::vector<PreviewSheet> PreviewSheets(int pageCount, const PreviewLayout &layout)
{
    std::vector<int> pages;
    for (int page = 0; page < pageCount; ++page)
        if (layout.pageRanges.empty() || sInRanges(layout.pageRanges, page + 1))
            pages.push_back(page);
    std::vector<PreviewSheet> sheets;
    const size_t up = size_t(std::max(1, layout.numberUp));
    for (size_t i = 0; i < pages.size(); i += up) {
        const size_t sheetNumber = i / up + 1;
        // page-set picks sheets, not pages. With five pages 2-up and "odd", sheet 1 (pages 0, 1)
        // and sheet 3 (page 4) stay, and sheet 2 is dropped.
        if ((layout.pageSet == "odd" && sheetNumber % 2 == 0) || (layout.pageSet == "even" && sheetNumber % 2 == 1))
            continue;
        PreviewSheet sheet;
        // The last sheet may hold fewer pages than number-up.
        sheet.pages.assign(pages.begin() + long(i), pages.begin() + long(std::min(pages.size(), i + up)));
        sheets.push_back(std::move(sheet));
    }
    if (layout.reverse)
        std::reverse(sheets.begin(), sheets.end());
    return sheets;
}
