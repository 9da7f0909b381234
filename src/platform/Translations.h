#pragma once
// The program in the user's language: Japanese when the system locale
// (LC_ALL, else LC_MESSAGES, else LANG) is Japanese, else the English it is
// written in. The translation is Qt's, from the .qm file built into the
// program.

#include <QString>

namespace orvane::translations {

// Loads the translation for the system locale (once) and installs it in
// the application object when one exists (once). Call at start, and again
// after the application object is made: the commands read their words
// before there is one.
void install();

// As QCoreApplication::translate, and from the loaded translation while
// there is no application object yet.
QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1);

// Whether a translation is loaded (the user's language is not English).
bool translated();

} // namespace orvane::translations

// As Q_DECLARE_TR_FUNCTIONS, for classes whose texts are needed before the
// application object exists (lupdate is told to read it as that).
#define ORVANE_DECLARE_TR_FUNCTIONS(context)                                                                           \
public:                                                                                                                \
    static QString tr(const char* sourceText, const char* disambiguation = nullptr, int n = -1)                        \
    {                                                                                                                  \
        return ::orvane::translations::translate(#context, sourceText, disambiguation, n);                             \
    }                                                                                                                  \
                                                                                                                       \
private:
