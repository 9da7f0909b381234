# The Debian package (cpack -G DEB) and what Debian wants in it, installed by
# every install so that the install check sees the package's tree: the
# copyright file, NEWS.md as a Debian changelog, the README, lintian's
# overrides, the manual page compressed. tools/package_check.sh holds the
# package to lintian.
include(GNUInstallDirs)

# Who answers for the package is the packager's to say: the defaults are no
# one's address (.invalid never resolves) and no homepage at all.
set(ORVANE_PACKAGE_MAINTAINER "orvane packager <packager@orvane.invalid>" CACHE STRING
  "The package's Maintainer field: \"Name <address>\" of whoever builds and answers for it")
set(ORVANE_PACKAGE_HOMEPAGE "" CACHE STRING
  "The package's Homepage field (an https:// address); left out when empty")
if(NOT ORVANE_PACKAGE_MAINTAINER MATCHES "^[^<>@]*[^<>@ ] <[^<>@ ]+@[^<>@ ]+\\.[^<>@ ]+>$")
  message(FATAL_ERROR "ORVANE_PACKAGE_MAINTAINER must read \"Name <user@host.domain>\", "
    "not \"${ORVANE_PACKAGE_MAINTAINER}\"")
endif()
if(ORVANE_PACKAGE_HOMEPAGE AND NOT ORVANE_PACKAGE_HOMEPAGE MATCHES "^https?://[^ ]+$")
  message(FATAL_ERROR "ORVANE_PACKAGE_HOMEPAGE must be an http:// or https:// address, "
    "not \"${ORVANE_PACKAGE_HOMEPAGE}\"")
endif()

find_program(ORVANE_GZIP gzip REQUIRED)
set(ORVANE_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${ORVANE_PACKAGING_DIR})
set(ORVANE_METAINFO ${PROJECT_SOURCE_DIR}/data/desktop/org.orvane.Orvane.metainfo.xml.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/NEWS.md ${PROJECT_SOURCE_DIR}/README.md ${ORVANE_METAINFO})

# Compressed as Debian wants (-n: no name nor time, so the same input gives
# the same bytes).
function(orvane_gzip input output)
  execute_process(COMMAND ${ORVANE_GZIP} -9nc ${input} OUTPUT_FILE ${output} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# CMake's lists split at ";" and group at "[ ]": text on its way through
# them carries neither.
function(orvane_list_safe var)
  string(REPLACE ";" "@semicolon@" text "${${var}}")
  string(REPLACE "[" "@open@" text "${text}")
  string(REPLACE "]" "@close@" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()
function(orvane_list_restore var)
  string(REPLACE "@semicolon@" ";" text "${${var}}")
  string(REPLACE "@open@" "[" text "${text}")
  string(REPLACE "@close@" "]" text "${text}")
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

# Text cut into lines of at most `width` characters at spaces.
function(orvane_wrap text width out)
  string(REPLACE " " ";" words "${text}")
  set(lines "")
  set(line "")
  foreach(word IN LISTS words)
    set(probe "${line} ${word}")
    orvane_list_restore(probe)
    string(LENGTH "${probe}" length)
    if(line STREQUAL "")
      set(line "${word}")
    elseif(length GREATER width)
      string(APPEND lines "${line}\n")
      set(line "${word}")
    else()
      string(APPEND line " ${word}")
    endif()
  endforeach()
  string(APPEND lines "${line}")
  set(${out} "${lines}" PARENT_SCOPE)
endfunction()

# Debian's changelog of NEWS.md: each "## VERSION (YYYY-MM-DD)" heading an
# entry, its "- " items the entry's "  * " lines. lintian reads a native
# package's changelog.gz in this form, not as Markdown.
function(orvane_debian_changelog news maintainer out)
  file(READ ${news} text)
  orvane_list_safe(text)
  string(REPLACE "\n" ";" lines "${text}")
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(month_offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  set(changelog "")
  set(trailer "")
  foreach(line IN LISTS lines)
    if(line MATCHES "^## ([^ ]+) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
      set(version ${CMAKE_MATCH_1})
      set(year ${CMAKE_MATCH_2})
      math(EXPR month "1${CMAKE_MATCH_3} - 100")
      set(day ${CMAKE_MATCH_4})
      math(EXPR month_index "${month} - 1")
      list(GET months ${month_index} month_name)
      # The day of the week (Sakamoto's method): lintian checks it.
      list(GET month_offsets ${month_index} offset)
      set(y ${year})
      if(month LESS 3)
        math(EXPR y "${y} - 1")
      endif()
      math(EXPR weekday "(${y} + ${y} / 4 - ${y} / 100 + ${y} / 400 + ${offset} + 1${day} - 100) % 7")
      list(GET weekdays ${weekday} weekday_name)
      string(APPEND changelog "${trailer}${PROJECT_NAME} (${version}) unstable; urgency=medium\n\n")
      set(trailer "\n -- ${maintainer}  ${weekday_name}, ${day} ${month_name} ${year} 00:00:00 +0000\n\n")
    elseif(trailer STREQUAL "" OR line MATCHES "^[ \t]*$")
      continue()
    elseif(line MATCHES "^- (.*)$")
      string(APPEND changelog "  * ${CMAKE_MATCH_1}\n")
    else()
      string(APPEND changelog "  ${line}\n")
    endif()
  endforeach()
  if(trailer STREQUAL "")
    message(FATAL_ERROR "${news} has no release entry (## VERSION (YYYY-MM-DD))")
  endif()
  string(APPEND changelog "${trailer}")
  string(STRIP "${changelog}" changelog)
  orvane_list_restore(changelog)
  file(WRITE ${out} "${changelog}\n")
endfunction()

orvane_debian_changelog(${PROJECT_SOURCE_DIR}/NEWS.md "${ORVANE_PACKAGE_MAINTAINER}" ${ORVANE_PACKAGING_DIR}/changelog)
orvane_gzip(${ORVANE_PACKAGING_DIR}/changelog ${ORVANE_PACKAGING_DIR}/changelog.gz)
orvane_gzip(${PROJECT_SOURCE_DIR}/README.md ${ORVANE_PACKAGING_DIR}/README.md.gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${ORVANE_PACKAGING_DIR}/changelog.gz
  ${ORVANE_PACKAGING_DIR}/README.md.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides
  DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${PROJECT_NAME})

# Runs after the install steps of src/ (policy CMP0082), on the files they
# installed: manual pages compressed; a stripped program (cpack, or
# cmake --install --strip) also loses the sections strip leaves, as dh_strip
# does.
string(CONFIGURE [[
  set(installed "${CMAKE_INSTALL_MANIFEST_FILES}")
  list(FILTER installed INCLUDE REGEX "/man/man[^/]+/[^/]+\\.[0-9][^/.]*$")
  # The list holds the places without DESTDIR.
  foreach(page IN LISTS installed)
    execute_process(COMMAND "@ORVANE_GZIP@" -9nf "$ENV{DESTDIR}${page}" COMMAND_ERROR_IS_FATAL ANY)
    list(REMOVE_ITEM CMAKE_INSTALL_MANIFEST_FILES "${page}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${page}.gz")
  endforeach()
  if(CMAKE_INSTALL_DO_STRIP)
    set(bindir "@CMAKE_INSTALL_BINDIR@")
    cmake_path(ABSOLUTE_PATH bindir BASE_DIRECTORY "${CMAKE_INSTALL_PREFIX}")
    foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
      cmake_path(GET file PARENT_PATH dir)
      if(dir STREQUAL bindir)
        execute_process(COMMAND "@CMAKE_STRIP@" --remove-section=.comment --remove-section=.note
          "$ENV{DESTDIR}${file}" COMMAND_ERROR_IS_FATAL ANY)
      endif()
    endforeach()
  endif()
]] ORVANE_INSTALL_FINISH @ONLY)
install(CODE "${ORVANE_INSTALL_FINISH}")

# The package's summary and long description are the AppStream metadata's
# (its untranslated <summary> and <p> paragraphs), wrapped for dpkg.
file(READ ${ORVANE_METAINFO} metainfo)
orvane_list_safe(metainfo)
string(REGEX MATCH "<summary>([^<]*)</summary>" _ "${metainfo}")
set(ORVANE_SUMMARY "${CMAKE_MATCH_1}")
string(REGEX MATCH "<description>.*</description>" description "${metainfo}")
string(REGEX MATCHALL "<p>[^<]*</p>" paragraphs "${description}")
set(ORVANE_DESCRIPTION "")
foreach(paragraph IN LISTS paragraphs)
  string(REGEX REPLACE "</?p>" "" paragraph "${paragraph}")
  string(REGEX REPLACE "[ \t\r\n]+" " " paragraph "${paragraph}")
  string(STRIP "${paragraph}" paragraph)
  orvane_wrap("${paragraph}" 72 paragraph)
  if(ORVANE_DESCRIPTION)
    string(APPEND ORVANE_DESCRIPTION "\n\n")
  endif()
  string(APPEND ORVANE_DESCRIPTION "${paragraph}")
endforeach()
foreach(text IN ITEMS ORVANE_SUMMARY ORVANE_DESCRIPTION)
  orvane_list_restore(${text})
  string(REPLACE "&lt;" "<" ${text} "${${text}}")
  string(REPLACE "&gt;" ">" ${text} "${${text}}")
  string(REPLACE "&quot;" "\"" ${text} "${${text}}")
  string(REPLACE "&apos;" "'" ${text} "${${text}}")
  string(REPLACE "&amp;" "&" ${text} "${${text}}")
endforeach()
if(NOT ORVANE_SUMMARY OR NOT ORVANE_DESCRIPTION)
  message(FATAL_ERROR "${ORVANE_METAINFO} has no <summary> or no <description> paragraph")
endif()

set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "the orvane developers")
set(CPACK_PACKAGE_CONTACT "${ORVANE_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${ORVANE_SUMMARY}")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${ORVANE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY ${PROJECT_NAME})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
if(ORVANE_PACKAGE_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ORVANE_PACKAGE_HOMEPAGE}")
endif()
# The libraries come from the binary (shlibdeps); the fonts and the emoji
# mapping it reads at run time are named here. The 12-dot bitmap font only
# serves the dot screen, which says so when it is missing, and Debian lets
# no package depend on an X font package: it is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-ipafont-gothic, fonts-noto-color-emoji, unicode-data, xdg-utils, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xfonts-shinonome")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The package held to Debian's standard, from the tests' own build.
if(ORVANE_BUILD_TESTS)
  add_test(NAME package_check COMMAND bash ${PROJECT_SOURCE_DIR}/tools/package_check.sh ${CMAKE_BINARY_DIR})
  set_tests_properties(package_check PROPERTIES LABELS install TIMEOUT 600)
endif()
