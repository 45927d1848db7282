# VELMORA_SANITIZE builds everything under AddressSanitizer and UndefinedBehaviorSanitizer,
# lightly optimised, and stops a program at the first report.
option(VELMORA_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)

if(VELMORA_SANITIZE)
  set(_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
  # Given after the build type's flags, this optimisation level is the one that counts.
  add_compile_options(${_sanitizers} -fno-omit-frame-pointer -O1)
  add_link_options(${_sanitizers})
endif()
