#include "check/ReportText.h"

#include "platform/ShiftJisCodec.h"

#include <QJsonArray>

namespace orvane::reporttext {

QString text(const std::string& bytes)
{
    return fromShiftJis(bytes);
}

QString findingLine(const Finding& finding)
{
    const QString where = finding.line ? QString::number(finding.line) : QStringLiteral("page");
    return QStringLiteral("%1: %2: %3")
        .arg(where, QString::fromLatin1(severityName(finding.severity).data()), text(finding.message));
}

QString severityCaption(Severity severity)
{
    switch (severity) {
    case Severity::Error:
        return QStringLiteral("エラー");
    case Severity::Warning:
        return QStringLiteral("警告");
    default:
        return QStringLiteral("情報");
    }
}

QString pageText(const CheckedPage& page)
{
    QString out = page.name + QLatin1Char('\n');
    for (const Finding& finding : page.report.findings)
        out += QStringLiteral("  ") + findingLine(finding) + QLatin1Char('\n');
    return out;
}

QString summary(const std::vector<CheckedPage>& pages)
{
    int errors = 0, warnings = 0, notes = 0, failing = 0;
    for (const CheckedPage& page : pages) {
        errors += page.report.count(Severity::Error);
        warnings += page.report.count(Severity::Warning);
        notes += page.report.count(Severity::Note);
        failing += page.report.hasError() ? 1 : 0;
    }
    const auto many = [](int n, const char* one, const char* more) {
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : more));
    };
    return QStringLiteral("%1: %2, %3, %4; %5")
        .arg(many(int(pages.size()), "page", "pages"), many(errors, "error", "errors"),
            many(warnings, "warning", "warnings"), many(notes, "note", "notes"),
            failing ? many(failing, "page with errors", "pages with errors") : QStringLiteral("no page with errors"));
}

QJsonObject pageJson(const CheckedPage& page)
{
    QJsonArray findings;
    for (const Finding& finding : page.report.findings) {
        findings.append(QJsonObject {
            {QStringLiteral("line"), finding.line},
            {QStringLiteral("severity"), QString::fromLatin1(severityName(finding.severity).data())},
            {QStringLiteral("kind"), QString::fromStdString(finding.kind)},
            {QStringLiteral("message"), text(finding.message)},
        });
    }
    QJsonArray keys;
    for (const AccessKey& key : page.report.keys) {
        keys.append(QJsonObject {
            {QStringLiteral("key"), QString(QLatin1Char(key.key))},
            {QStringLiteral("text"), text(key.text)},
            {QStringLiteral("target"), text(key.target)},
            {QStringLiteral("line"), key.line},
        });
    }
    QJsonArray emoji;
    for (unsigned code : page.report.emoji)
        emoji.append(QString::number(code, 16).toUpper());
    return QJsonObject {
        {QStringLiteral("page"), page.name},
        {QStringLiteral("address"), page.address},
        {QStringLiteral("bytes"), qint64(page.report.pageBytes)},
        {QStringLiteral("image_bytes"), qint64(page.report.imageBytes)},
        {QStringLiteral("errors"), page.report.count(Severity::Error)},
        {QStringLiteral("findings"), findings},
        {QStringLiteral("access_keys"), keys},
        {QStringLiteral("emoji"), emoji},
    };
}

} // namespace orvane::reporttext
