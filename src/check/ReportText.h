#pragma once
// A checked page as people read it (a block per page on a terminal), as
// editors and CI read it (a line per finding, as compilers write them) and
// as programs read it (one JSON object), for the command line and the
// windows alike. Messages and headings are in the user's language; rule
// names, JSON keys and gcc's severities stay as they are, for programs.

#include "check/SiteCheck.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <vector>

namespace orvane::reporttext {

inline constexpr int kTerminalWidth = 80;

// The finding's rule name, or its kind while it has none.
QString ruleName(const Finding& finding);
QString severityCaption(Severity severity); // Japanese, for the windows
// "error", "warning", "note" in the user's language, for people.
QString severityWord(Severity severity);
// The finding's message in the user's language: its text translated and
// its places filled (page text decoded), or its English message when it
// has no text of its own.
QString message(const Finding& finding);
// A message kept with its places, in the user's language.
QString said(const MessageText& message);

// Columns the text takes on a terminal: wide (East Asian) characters two.
int columns(const QString& text);
// Lines of at most `width` columns, broken at spaces and, as Japanese is,
// between wide characters (not before closing punctuation nor after an
// opening bracket); a word wider than a line is cut.
QStringList wrap(const QString& text, int width);

// The page's name, then its findings indented, each wrapped to `width`;
// the later findings of a rule on the page are told as one line of their
// line numbers below the first.
QString pageText(const CheckedPage& page, int width = kTerminalWidth);
// "FILE:LINE:COLUMN: SEVERITY: MESSAGE [RULE]", one a finding; an unknown
// line or column is 1.
QString gccText(const CheckedPage& page);

struct PageTally {
    QString name;
    int errors = 0;
    int warnings = 0;
    int notes = 0;
};
PageTally tally(const CheckedPage& page);
// A row per page (its errors, warnings and notes), then the totals.
QString pageTable(const std::vector<PageTally>& pages, int width = kTerminalWidth);
// "N pages: E errors, W warnings, K notes; P pages with errors", in the
// user's language.
QString summary(const std::vector<PageTally>& pages);

QJsonObject pageJson(const CheckedPage& page);

// Every rule on a line of its own: name, severity, the handset's behaviour
// behind it (wrapped to `width`); and one as a JSON object (its summary in
// the user's language).
QString rulesText(const std::vector<RuleInfo>& rules, int width = kTerminalWidth);
QJsonObject ruleJson(const RuleInfo& rule);
// The rule's summary in the user's language.
QString ruleSummary(const RuleInfo& rule);

// Page text (Shift-JIS) for showing.
QString text(const std::string& bytes);

} // namespace orvane::reporttext
