# Plays a shift with the scripted player and --record, replays the record with --input, and
# fails unless the two timelines are the same bytes.
# cmake -DLORISA=<binary> -DCOMMAND=level|play -DLEVEL=<level> -DSEED=<n> -DOUT=<folder>
#       -P record_replay.cmake
file(MAKE_DIRECTORY ${OUT})
set(record ${OUT}/record_${COMMAND}_${SEED}.txt)
execute_process(COMMAND ${LORISA} --quiet ${COMMAND} ${LEVEL} --seed ${SEED} --autoplay
                        --record ${record}
                OUTPUT_VARIABLE played RESULT_VARIABLE played_rc)
execute_process(COMMAND ${LORISA} --quiet ${COMMAND} ${LEVEL} --seed ${SEED} --input ${record}
                OUTPUT_VARIABLE replayed RESULT_VARIABLE replayed_rc)
if(NOT played_rc EQUAL 0 OR NOT replayed_rc EQUAL 0)
  message(FATAL_ERROR "exit codes: played ${played_rc}, replayed ${replayed_rc}")
endif()
file(STRINGS ${record} inputs)
list(LENGTH inputs count)
if(count EQUAL 0)
  message(FATAL_ERROR "the scripted player gave no input to replay")
endif()
if(NOT played STREQUAL replayed)
  file(WRITE ${OUT}/played_${SEED}.txt "${played}")
  file(WRITE ${OUT}/replayed_${SEED}.txt "${replayed}")
  message(FATAL_ERROR "the replay's timeline differs: see ${OUT}/played_${SEED}.txt and "
                      "${OUT}/replayed_${SEED}.txt")
endif()
message(STATUS "seed ${SEED}: ${count} inputs replayed to the same timeline")
