# gzip -9n IN > OUT: no name nor time stamp in the header, so that the same
# page compresses to the same bytes on every build.
execute_process(COMMAND ${GZIP} -9n -c ${IN} OUTPUT_FILE ${OUT}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${IN}: ${status}")
endif()
file(RENAME ${OUT}.new ${OUT})
