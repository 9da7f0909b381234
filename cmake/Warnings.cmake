# Warnings, set on each of our targets rather than for the whole directory
# tree, so that code we do not own (Qt's generated moc and resource files
# compile inside our targets, but the headers they include are system ones)
# is judged by the same rules as ours. ORVANE_WERROR makes any warning fail
# the build; the test command turns it on.
option(ORVANE_WERROR "Treat compiler warnings as errors" OFF)

# Qt's stricter API: no silent QString -> QUrl, no QByteArray -> const char*
# without saying so, and narrowing conversions in connect() are errors.
set(ORVANE_QT_STRICT
  QT_NO_URL_CAST_FROM_STRING
  QT_NO_CAST_FROM_BYTEARRAY
  QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
  QT_NO_FOREACH
  QT_NO_JAVA_STYLE_ITERATORS
)

function(orvane_set_warnings target)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY" OR type STREQUAL "UTILITY")
    return()
  endif()
  # Tables of cases and option structs name only the fields they set
  # (designated initializers); the others keep their defaults on purpose.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual
    -Wno-missing-field-initializers)
  if(ORVANE_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
  target_compile_definitions(${target} PRIVATE ${ORVANE_QT_STRICT})
endfunction()

# Every target defined in `dir` and the directories below it.
function(orvane_set_warnings_below dir)
  orvane_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    orvane_set_warnings(${target})
  endforeach()
endfunction()
