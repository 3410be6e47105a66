# Turns one scdoc source into a manual page: roff, then roff compressed as Debian installs it.
#   cmake -DSCDOC=... -DSOURCE=x.1.scd -DROFF=x.1 -DGZIP=... -DDATE_EPOCH=... -P render.cmake
# The page's date comes from DATE_EPOCH, not from the clock, so that the same sources give the
# same page.
set(ENV{SOURCE_DATE_EPOCH} "${DATE_EPOCH}")
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_VARIABLE roff
                RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "scdoc failed on ${SOURCE}: ${errors}")
endif()
# scdoc copies UTF-8 through, but groff reads Latin-1 unless it is told the encoding: the
# characters outside ASCII (two key labels, and the marks the stack panel shows) become groff's
# own names for them, which every groff renders.
string(REPLACE "÷" "\\(di" roff "${roff}")
string(REPLACE "€" "\\[Eu]" roff "${roff}")
string(REPLACE "≠" "\\(!=" roff "${roff}")
string(REPLACE "…" "\\[u2026]" roff "${roff}")
string(REPLACE "–" "\\(en" roff "${roff}")
file(WRITE "${ROFF}" "${roff}")
execute_process(COMMAND "${GZIP}" -9 -n -c "${ROFF}" OUTPUT_FILE "${ROFF}.gz" RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${ROFF}")
endif()
