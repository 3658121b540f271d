# Makes a fresh Wine prefix for the Windows tests: -DPREFIX=<folder> -DWINEBOOT=<wineboot>
# -DWINESERVER=<wineserver>. The environment (WINEPREFIX, WINEDEBUG, no display) comes from the
# test.
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${WINEBOOT}" --init RESULT_VARIABLE booted TIMEOUT 240
                OUTPUT_VARIABLE output ERROR_VARIABLE output)
execute_process(COMMAND "${WINESERVER}" --wait TIMEOUT 60)
if(NOT booted EQUAL 0 OR NOT EXISTS "${PREFIX}/system.reg")
  message(FATAL_ERROR "wineboot could not make the prefix ${PREFIX} (${booted}):\n${output}")
endif()
