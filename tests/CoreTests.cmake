# The core library's unit tests, one list for the program's build and the
# sanitized one (fuzz/).
set(ORVANE_CORE_TESTS
  ConverterTest.cpp
  UrlBasesTest.cpp
  PageCheckTest.cpp
  MessageTextTest.cpp
  PageEncodingTest.cpp
  HandsetLayoutTest.cpp
  LiteralModelsTest.cpp
  ContentDecodingTest.cpp
  PageTitleTest.cpp
  WarcRecordsTest.cpp
  GzipMembersTest.cpp
  HttpMessageTest.cpp
  CdxjIndexTest.cpp
  WarcIndexerTest.cpp
  WarcReplayTest.cpp
  PcfFontTest.cpp
)
