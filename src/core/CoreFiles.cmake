# The core library's files, one list for every build of it: the program's,
# and the sanitized one of the fuzz targets and their tests.
set(ORVANE_CORE_FILES
  ShiftJis.cpp ShiftJis.h
  PageConverter.h
  PageSweep.cpp
  FragmentRules.cpp FragmentRules.h
  RuleTriggers.cpp RuleTriggers.h
  NumericReferences.cpp NumericReferences.h
  RawEmoji.cpp RawEmoji.h
  PictureReference.h
  FragmentText.h
  UrlBases.cpp UrlBases.h
  BookmarkFormat.cpp BookmarkFormat.h
  HandsetFacts.cpp HandsetFacts.h
  HandsetLayout.cpp HandsetLayout.h
  EmojiCodes.h
  PageTags.cpp PageTags.h
  ImageFacts.cpp ImageFacts.h
  LinkTarget.cpp LinkTarget.h
  TagAddresses.cpp TagAddresses.h
  PageTitle.cpp PageTitle.h
  HtmlEntities.cpp HtmlEntities.h
  PageLinks.cpp PageLinks.h
  PageLimit.h
  WarcRecords.cpp WarcRecords.h
  GzipMembers.cpp GzipMembers.h
  HttpMessage.cpp HttpMessage.h
  HttpRequestHead.cpp HttpRequestHead.h
  CdxjIndex.cpp CdxjIndex.h
  WarcIndexer.cpp WarcIndexer.h
  WarcReplay.cpp WarcReplay.h
  MessageText.cpp MessageText.h
  PageCheck.cpp PageCheck.h
  PageEncoding.cpp PageEncoding.h
  ContentDecoding.cpp ContentDecoding.h
  PcfFont.cpp PcfFont.h
  HandsetGlyphs.cpp HandsetGlyphs.h
)
