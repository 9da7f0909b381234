#pragma once
// The three handset models and the geometry each gives the window (twips).

#include <QString>

struct HandsetModel {
    const char* label; // shown on the keypad
    int windowWidth; // outer size, frame, title bar and menu bar included
    int windowHeight;
    int toolbarWidth;
    int bodyWidth;
    int bodyHeight;
    int browserWidth;
    int browserHeight;
    int keypadTop;
    int keypadWidth;
    const char* userAgent; // what the handset sent to servers
};

namespace HandsetModels {

inline constexpr HandsetModel DF
    = {"D501i/F501i", 3910, 8490, 3615, 3615, 2655, 3375, 2415, 3960, 3615, "DoCoMo/1.0/D501i"};
inline constexpr HandsetModel P = {"P501i", 3910, 9465, 3615, 3615, 3615, 3375, 3375, 4920, 3615, "DoCoMo/1.0/P501i"};
inline constexpr HandsetModel N = {"N501i", 4510, 9825, 4215, 4215, 3975, 3975, 3735, 5280, 4215, "DoCoMo/1.0/N501i"};

// By model number: 0 D501i/F501i, 1 P501i, 2 N501i; nullptr for others.
inline const HandsetModel* byNumber(int number)
{
    switch (number) {
    case 0:
        return &DF;
    case 1:
        return &P;
    case 2:
        return &N;
    default:
        return nullptr;
    }
}

// By the letter the command line takes: D, P or N (either case); nullptr
// for others.
inline const HandsetModel* byLetter(const QString& letter)
{
    const QString l = letter.toUpper();
    return l == QLatin1String("D") ? &DF : l == QLatin1String("P") ? &P : l == QLatin1String("N") ? &N : nullptr;
}

// The outer sizes include a frame, title bar and menu bar 85 twips wide and
// 690 high in all; here the toolkit sizes the area below the menu bar.
inline constexpr int kFrameWidth = 85;
inline constexpr int kFrameHeight = 690;

} // namespace HandsetModels
