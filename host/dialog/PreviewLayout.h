// How the preview lays a document's pages out on sheets, from the job's
// options by their CUPS names: number-up and number-up-layout,
// orientation-requested (or landscape), page-ranges, page-set and
// outputorder.  Plain records and free functions, no widgets.
#pragma once

#include <map>
#include <string>
#include <vector>

struct PreviewLayout {
    int numberUp = 1;            // 1, 2, 4, 6, 9 or 16 pages on a sheet
    std::string order = "lrtb";  // number-up-layout: the cells' order
    bool landscape = false;      // orientation-requested 4 or 5
    std::string pageRanges;      // "1-3,7"; empty: every page
    std::string pageSet = "all"; // all, odd or even sheets
    bool reverse = false;        // outputorder=reverse: the last sheet first
};

// The layout that the options stand for; an unknown or bad value counts as
// not given (what the filters do with it).
PreviewLayout PreviewLayoutFromOptions(const std::map<std::string, std::string> &options);

// The cells of a sheet, and whether the sheet lies landscape (the document's
// page is portrait: 2 and 6 up turn the sheet, as landscape does).
struct PreviewGrid {
    int columns = 1, rows = 1;
    bool landscape = false;
};
PreviewGrid PreviewGridFor(const PreviewLayout &layout);

// The column and row of the sheet's cell number index (from 0) in the
// layout's order.
struct PreviewCell {
    int column = 0, row = 0;
};
PreviewCell PreviewCellAt(const PreviewLayout &layout, const PreviewGrid &grid, int index);

// The sheets that print for a document of pageCount pages: each lists its
// pages (from 0) in cell order.  The page list picks the document's pages,
// number-up puts them on sheets, page-set keeps the odd or even sheets and
// reverse order turns the sheets' order round.
struct PreviewSheet {
    std::vector<int> pages;
};
std::vector<PreviewSheet> PreviewSheets(int pageCount, const PreviewLayout &layout);
