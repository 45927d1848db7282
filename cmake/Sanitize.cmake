# VELMORA_SANITIZE builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# lightly optimised, and stops a program at the first report. With clang the code also
# carries the coverage that libFuzzer needs (VELMORA_FUZZ), so the fuzz targets link against
# the very libraries the tests use and one build serves both.
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

set(VELMORA_FUZZ OFF)
if(VELMORA_SANITIZE)
  set(_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  # Given after the build type's flags, this optimisation level is the one that counts.
  add_compile_options(${_sanitizers} -fno-omit-frame-pointer -O1)
  add_link_options(${_sanitizers})
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    set(VELMORA_FUZZ ON)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
endif()
