#pragma once
// Where a page's links and pictures lead, each with the line and column of
// its tag: for checks of a whole site (broken links, missing pictures,
// pages nothing links to). Anchors on the page itself, "tel:", "mailto:"
// and scripts lead to no page and are left out.

#include <string>
#include <string_view>
#include <vector>

namespace orvane {

struct PageLink {
    std::string written; // the value as written
    std::string address; // made absolute against the page's address, without its "#fragment"
    bool picture = false; // an <img src>, else an <a href>
    int line = 0;
    int column = 0; // 1-based, of the tag's "<"
};

std::vector<PageLink> pageLinks(std::string_view page, std::string_view pageUrl);

} // namespace orvane
