#pragma once
// Who and what the version window names: the program, its authors and the
// people it thanks. Every name and address shown there comes from here.
// The window's labels keep the widths of their layout, so each text must fit its
// label whole: the program and copyright lines have room for 25 and 26
// half-width characters.

#include "platform/Version.h"

namespace about {

struct Party {
    const char* name;
    const char* mail; // bare address; the window adds "mailto:" when opening it
    const char* homepage;
};

struct AboutInfo {
    const char* program; // name and version
    const char* copyright;
    Party author;
    Party glyphArtist; // drew the handset-only character images
    Party mailingList; // name is the list's own
    const char* listOrganiser;
    Party adviser; // a friend, named without an honorific
};

inline constexpr AboutInfo kAboutInfo = {
    .program = "orvane " ORVANE_VERSION,
    .copyright = "(C) 2026 orvane developers",
    .author = {"orvane developers", "dev@orvane.example.org", "https://orvane.example.org/"},
    .glyphArtist = {"空野ひばり", "hibari@glyphs.example.net", "https://glyphs.example.net/emoji/"},
    .mailingList = {"ケータイ制作ML", "admin@keitai-ml.example.net", "https://keitai-ml.example.net/"},
    .listOrganiser = "水無月 蓮",
    .adviser = {"kaze", "kaze@friends.example.org", "https://kaze.example.org/~kaze/"},
};

} // namespace about
