/*
 * Builds the page windows' view of the shown page from a PageCycle and the global state, says why
 * no converted page is on screen, and turns a report into one colour per line. findingMarks counts
 * each finding on its own line and on every alsoOn line, keeps the worst severity per line, then
 * colours it with severityColour.
 */
#include "check/ShownPage.h"

#include "pipeline/PageCycle.h"
#include "platform/ShiftJisCodec.h"
#include "source/SourceChoice.h"
#include "state/Global.h"
#include "state/HandsetModel.h"

#include <QUrl>

ShownPage ShownPage::of(const PageCycle& cycle)
{
    ShownPage page;
    page.bytes = cycle.shownPage();
    page.address = Global.CurrentUrl;
    // With no PageUrl, links and pictures are taken against the address itself.
    page.base = Global.PageUrl.empty() ? page.address : orvane::fromShiftJis(Global.PageUrl);
    page.failure = cycle.failureDetail();
    page.httpStatus = cycle.shownStatus();
    page.source = &cycle.sources()->current();
    // Shown only with an address and no failure reason.
    page.shown = !page.address.isEmpty() && page.failure.isEmpty();
    const HandsetModel* model = HandsetModels::byNumber(Global.SizeMode.toString().trimmed().toInt());
    // When the size mode names no known model, model P's screen is used.
    page.screen = orvane::facts::screenFor((model ? model : &HandsetModels::P)->label[0]);
    return page;
}

QString ShownPage::whyNone() const
{
    if (address.isEmpty())
        return QStringLiteral("ページが表示されていません。");
    return QStringLiteral("画面はエラーページを表示しています (%1)。\nアドレス: %2").arg(failure, address);
}

bool ShownPage::isLocalPage() const
{
    return QUrl(foundAt()).isLocalFile();
}

QColor severityColour(orvane::Severity severity)
{
    switch (severity) {
    case orvane::Severity::Error:
        return QColor(220, 30, 30);
    case orvane::Severity::Warning:
        return QColor(235, 160, 0);
    // Notes and any other severity share this colour.
    default:
        return QColor(120, 150, 200);
    }
}

QMap<int, QColor> findingMarks(const orvane::PageReport& report)
{
    QMap<int, int> worst; // by line: the lowest severity number is the worst
    for (const orvane::Finding& finding : report.findings) {
        const int rank = int(finding.severity);
        QList<int> lines {finding.line};
        for (int line : finding.alsoOn)
            lines.append(line);
        for (int line : lines) {
            // A line of 0 or less is unknown and gets no mark.
            if (line > 0 && (!worst.contains(line) || rank < worst[line]))
                worst[line] = rank;
        }
    }
    QMap<int, QColor> marks;
    for (auto it = worst.begin(); it != worst.end(); ++it)
        marks[it.key()] = severityColour(orvane::Severity(it.value()));
    return marks;
}
