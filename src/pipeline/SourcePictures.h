#pragma once
// The screen's requests for what a folder or an archive open in this run
// holds (a page's pictures, a capture of a picture): answered in-process
// from the source, under its "orvane-source:" address. No socket is opened
// for them, so no other process can read a source's bytes.

#include <QObject>

class QWebEngineProfile;

class SourcePictures : public QObject {
    Q_OBJECT
public:
    // Must run before the application object exists (web engine rule).
    static void registerScheme();
    static bool schemeRegistered();

    // Answers the requests of a profile's views.
    SourcePictures(QWebEngineProfile* profile, QObject* parent = nullptr);

private:
    class Handler;
};
