# cmake -DCOMPILER=... -DROOT=... -DSOURCE=... -DWORDS="a;b" -P expect_build_stop.cmake
# Compiles SOURCE alone and passes when the compiler refuses it with messages that hold every one
# of WORDS: a check meant to stop the build must stop it, and say where.
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${ROOT} ${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(result EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled; the build should have stopped")
endif()
foreach(word IN LISTS WORDS)
  string(FIND "${output}" "${word}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the compiler's messages do not name ${word}:\n${output}")
  endif()
endforeach()
