#pragma once
// The page on the handset's screen as the page windows see it: its fetched
// bytes, its address and the model in use, or why the error page is shown.

#include "check/SiteCheck.h"
#include "source/PageSource.h"

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>

class PageCycle;

struct ShownPage {
    bool shown = false; // a converted page is on screen
    QByteArray bytes; // as fetched, before conversion
    QString address; // as the user sees and keeps it
    // What its links and pictures are taken against: where it was found (a
    // folder's page: the folder's own address, its root the site's).
    QString base;
    QString failure; // when the error page is shown: why
    // base, or the address when the page was not found anywhere else.
    QString foundAt() const { return base.isEmpty() ? address : base; }
    int httpStatus = 0; // as the page came, 0 for a local file
    const orvane::facts::ScreenFact* screen = nullptr;
    // Where its pictures are to be had (an archive: at its date); the
    // source in use when the page was taken, not to be kept.
    const orvane::PageSource* source = nullptr;

    static ShownPage of(const PageCycle& cycle);

    // Why no converted page is on the screen, as the page windows say it:
    // none opened yet, or the error page with its reason.
    QString whyNone() const;

    // Whether the page is a local file the user opened: its images are
    // read from files for the check; every other page's are fetched first,
    // from the web only (ShownPageCheck).
    bool isLocalPage() const;
};

// The colour that marks a finding of this severity in the page windows.
QColor severityColour(orvane::Severity severity);

// The worst finding's colour on each line that has one.
QMap<int, QColor> findingMarks(const orvane::PageReport& report);
