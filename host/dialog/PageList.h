// Interim page-list check of the Copies & Pages pane, until the hosts share
// one with their job options.
#pragma once

#include <string>

// True for a list lp takes as -P: comma-separated pages N and ranges N-M
// (N <= M), N- (to the end) or -M (from the first), every page from 1.
bool PageListIsValid(const std::string &list);
