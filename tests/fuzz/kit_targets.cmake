# Fuzz targets of the kit's readers, the entry filter predicates and the report settings.
velmora_fuzz_target(velmora_fuzz_rtfreader
  SOURCES fuzzsupport.cpp fuzzsupport.h rtfreader_fuzz.cpp
  LIBS velmora_kit velmora_test_environment
  SEEDS rtf fuzz/rtfreader)
velmora_fuzz_target(velmora_fuzz_vlpredicate
  SOURCES fuzzsupport.cpp fuzzsupport.h vlpredicate_fuzz.cpp
  LIBS velmora_model velmora_test_environment
  SEEDS fuzz/vlpredicate
    predicate/keypath-like-a-number.txt
    predicate/not-printed-deeper.txt
    predicate/real-printed-without-exponent.txt)
velmora_fuzz_target(velmora_fuzz_kxdatepattern
  SOURCES fuzzsupport.cpp fuzzsupport.h kxdatepattern_fuzz.cpp
  LIBS velmora_kit velmora_test_environment
  SEEDS fuzz/kxdatepattern)
velmora_fuzz_target(velmora_fuzz_kxcsv
  SOURCES fuzzsupport.cpp fuzzsupport.h kxcsv_fuzz.cpp
  LIBS velmora_kit velmora_test_environment
  SEEDS fuzz/kxcsv)
velmora_fuzz_target(velmora_fuzz_kxprintinfoexchange
  SOURCES fuzzsupport.cpp fuzzsupport.h kxprintinfoexchange_fuzz.cpp
  LIBS velmora_reportsettings velmora_test_environment
  SEEDS reportconfig fuzz/kxprintinfoexchange)
