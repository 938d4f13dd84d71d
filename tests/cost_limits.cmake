# Tests about cost: each must end well within its limit on two cores, and the
# code they guard against would take many times as long.
set(zindral_cost_limits
  "DepthOrderCost.HundredThousandAtTheLowestDepthAfterHundredThousandOthers" 10
  "DepthQueueCost.APurgeOfHundredThousandWhileTwiceAsManyWaitForTheResort" 10
)
while(zindral_cost_limits)
  list(POP_FRONT zindral_cost_limits name seconds)
  set_tests_properties("${name}" PROPERTIES TIMEOUT ${seconds})
endwhile()
