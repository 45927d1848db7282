# Runs one fuzz target as its test (cmake -P): FUZZER is the program, SEEDS the seed files and
# folders, WORK_DIR the folder for the corpus and for what the target crashes on.
set(corpus ${WORK_DIR}/corpus)
file(REMOVE_RECURSE ${corpus})
file(MAKE_DIRECTORY ${corpus})

# A fresh corpus of the seeds, numbered so that files of one name in two folders both stay.
set(largest 0)
set(number 0)
foreach(seed IN LISTS SEEDS)
  if(IS_DIRECTORY ${seed})
    file(GLOB_RECURSE files LIST_DIRECTORIES false ${seed}/*)
  elseif(EXISTS ${seed})
    set(files ${seed})
  else()
    message(FATAL_ERROR "Missing seed: ${seed}")
  endif()
  foreach(file IN LISTS files)
    math(EXPR number "${number} + 1")
    get_filename_component(name ${file} NAME)
    file(COPY_FILE ${file} ${corpus}/seed-${number}-${name})
    file(SIZE ${file} size)
    if(size GREATER largest)
      set(largest ${size})
    endif()
  endforeach()
endforeach()

math(EXPR max_len "4 * ${largest}")
if(max_len LESS 4096)
  set(max_len 4096)
elseif(max_len GREATER 1048576)
  set(max_len 1048576)
endif()

# The memory limit leaves room for project data at its cap of 256 MiB held as bytes and as
# text at once, and for the sanitizer's own bookkeeping; more than that is a fault.
execute_process(
  COMMAND ${FUZZER} -seed=1 -max_total_time=30 -timeout=10 -rss_limit_mb=2048
          -max_len=${max_len} -artifact_prefix=${WORK_DIR}/ -print_final_stats=1 ${corpus}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${result}); its input is in ${WORK_DIR}")
endif()
