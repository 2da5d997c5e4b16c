# Runs a program that reads one file on its standard input and writes another on its standard
# output, failing the build when it fails:
# cmake -DPROGRAM=<program> [-DARGUMENTS=<a;b>] -DINPUT=<file> -DOUTPUT=<file> -P Filter.cmake
execute_process(COMMAND "${PROGRAM}" ${ARGUMENTS} INPUT_FILE "${INPUT}" OUTPUT_FILE "${OUTPUT}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${PROGRAM} failed on ${INPUT}")
endif()
