# Tests about cost carry a time limit that work in proportion to their data
# meets with room to spare on two cores, and work that grows faster does not.
set(zindral_cost_tests
  "DsMapAtScale.HundredThousandKeysWalkFindDeleteAndStepByTheChains" 20
  "LevelRecords.SectionsClaimingHugeTotalsCostWhatTheFileHolds" 20
)
while(zindral_cost_tests)
  list(POP_FRONT zindral_cost_tests name seconds)
  set_tests_properties("${name}" PROPERTIES TIMEOUT ${seconds})
endwhile()
