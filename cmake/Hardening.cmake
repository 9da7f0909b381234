# Debian's hardening flags (dpkg-buildflags with hardening=+all), set on each
# of our targets by CMake itself so that every build has them: the package's,
# a developer's and the tests', which then run the program as it ships.
# The sanitized fuzz targets go without: AddressSanitizer checks them more
# closely, and the fortified calls would hide accesses from it.

# Position-independent executables, linked with -pie (policy CMP0083).
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)

# Newer dpkg-buildflags add these two where the compiler and the machine
# have them (x86 for -fcf-protection).
include(CheckCXXCompilerFlag)
set(ORVANE_HARDENING_EXTRA "")
foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
  string(MAKE_C_IDENTIFIER "ORVANE_HAS${flag}" result)
  check_cxx_compiler_flag(${flag} ${result})
  if(${result})
    list(APPEND ORVANE_HARDENING_EXTRA ${flag})
  endif()
endforeach()

function(orvane_set_hardening target)
  get_target_property(type ${target} TYPE)
  if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
    return()
  endif()
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_compile_options(${target} PRIVATE -fstack-protector-strong ${ORVANE_HARDENING_EXTRA}
    -Wformat -Werror=format-security)
  # Fortified calls need the optimiser (glibc warns without it, which
  # -Werror turns into an error). -U first: some compilers define it already,
  # and a second definition would be a warning too.
  set(optimised "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
  target_compile_options(${target} PRIVATE "$<${optimised}:-U_FORTIFY_SOURCE>" "$<${optimised}:-D_FORTIFY_SOURCE=2>")
  if(type MATCHES "^(EXECUTABLE|SHARED_LIBRARY|MODULE_LIBRARY)$")
    # A read-only GOT after start-up.
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endfunction()

# Every target defined in `dir` and the directories below it, but fuzz/'s.
function(orvane_set_hardening_below dir)
  orvane_targets_below(${dir} targets)
  foreach(target IN LISTS targets)
    get_target_property(source ${target} SOURCE_DIR)
    if(NOT source MATCHES "^${PROJECT_SOURCE_DIR}/fuzz(/|$)")
      orvane_set_hardening(${target})
    endif()
  endforeach()
endfunction()
