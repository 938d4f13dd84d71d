# The tests that take longest, with their seconds on two cores: ctest starts a test of
# higher COST first where it has no timings of an earlier run (a fresh build folder), so that
# no long test is left to run alone at the end.
set(zindral_long_tests
  "CartFlowsWsSteam.AnUploadedCartridgeIsSubscribedDownloadedListedAndPlayed" 22
  "MeleeStageRecorded.ASwordShieldAndZodeFightPlaysBackTheSame" 18
  "CpuMatchRun.TwoTeamsFightUntilOneIsOutAndTheSameRunEndsTheSame" 16
  "BattleFlow.ABattleIsFoughtToTheLastStockAndLeavesTheLevel" 15
  "CartFlows.AnAdventureIsStartedFromTheCarouselAndPlayedThroughItsLastLevelTheSameWayTwice" 12
  "EditorFlows.AnAdventureLevelIsBuiltTestedSavedAndPlayedFromTheCartridgeTheSameWayTwice" 12
  "CartUi.TextFieldFocusTypingRepeatAndScroll" 11
  "ArtProgram.TwoRunsWriteTheSameBytes" 10
  "AdventureFlow.ACartridgeIsPlayedThroughBothLevelsToTheAdventureMenuTheSameWayTwice" 9
  "EnemyFlows.AHumanKnocksOutTheBossWhosePanelIsDrawn" 7
  "LevelListFlow.ALevelChosenInTheListIsPlayedOnToTheNextAndBackToTheListTheSameWayTwice" 7
  "EditorVariantFlows.CustomBlockAndEnemyAreMadeEditedPlayedAndReadBackTheSameWayTwice" 7
  "SetupView.AltEnterGoesFullScreenCentredAtAWholeScaleWithBlackBordersAndMapsThePointer" 6
  "CartFlows.ABattleIsStartedFromTheCarouselFoughtAndEndsAtTheStageSelectTheSameWayTwice" 6
  "LevelHostile.FuzzedFilesNeverBreakALoad" 6
  "EnemyFlows.CustomEnemiesOfTwoTeamsFromALevelFileFightUntilOneTeamIsOutTheSameWayTwice" 6
  "RestingInstances.ABattleGoesTheSameWhetherTheWalksPassInstancesAtRestByOrNot" 6
  "LevelListScreens.At1920By1080StartGameAndTheLevelRowsMatchTheirImages" 6
  "SetupTransition.TheWipeIsDrawnBlackOverTheRoomAtFullCover" 6
  "ShippedCarts.TheAdventuresFirstLevelIsWalkedToItsGoalTheSameWayTwice" 5
  "TypesGunsStage.OneFighterUsesEachGunOnTheOtherTheSameWayTwice" 4
  "MemoryCeiling.ResidentMemoryAtTheStopOfHeadsMadeInPlayStaysNearTheCeiling" 60
  "KilledSaves.TheFirstStartsCopyOfTheShippedCartridges" 65
  "KilledSaves.TheCarouselsCopyOfACartridge" 33
  "KilledSaves.ANewCartridgesFirstSave" 30
  "KilledSaves.TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart" 23
  "KilledSaves.ACartridgesSaveOverItsLastSave" 16
  "KilledSaves.TheKeysSaved" 14
  "KilledSaves.AnOptionChanged" 4
  "KilledLevelSaves.SaveLevelOfAStageOfASavedCartridge" 19
  "KilledLevelSaves.SaveLevelOfAStageOfASavedCartridgeCutOffByAPowerCut" 14
  "PowerCuts.TheFirstStartsCopyOfTheShippedCartridges" 50
  "PowerCuts.TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart" 35
  "PowerCuts.TheCarouselsCopyOfACartridge" 30
  "PowerCuts.ASaveThatSkipsTheSyncOfItsCartridgeFileIsCaught" 27
  "PowerCuts.ACartridgesSaveOverItsLastSave" 22
  "PowerCuts.ANewCartridgesFirstSave" 21
  "PowerCuts.TheKeysSaved" 11
  "PowerCuts.AnOptionChanged" 7
  "PowerCuts.AWorkshopUploadsUpdate" 24
  "PowerCuts.AWorkshopUploadsFirstUpload" 22
  "PowerCuts.TheFirstStartInAnEmptyDataFolder" 10
  "PowerCuts.ASaveThatSkipsItsLastSyncIsCaughtByTheCutAfterIt" 5
  "PowerCuts.ASaveThatSkipsTheSyncOfAStageOfSeveralBlocksIsCaughtByATornWrite" 5
  "KilledSaves.AWorkshopUploadsFirstUpload" 16
  "KilledSaves.AWorkshopUploadsFirstUploadLeavesNoEmptyItemAfterTheNext" 60
  "KilledSaves.AWorkshopUploadsUpdate" 15
  "PowerCutsKeepingPartOfTheData.AWorkshopUploadsUpdate" 14
  "PowerCutsKeepingPartOfTheData.AWorkshopUploadsFirstUpload" 15
  "PowerCutsKeepingPartOfTheData.TheCarouselsCopyOfACartridge" 6
  "KilledLevelSaves.SaveLevelOfAStageOfASavedCartridgeCutOffByPowerCutsThatKeepPartOfItsData" 7
  "PowerCutsKeepingPartOfTheData.TheWorkshopStandInsInstallOfAnUpdateWithdrawnBeforeTheNextStart" 10
  "PowerCutsKeepingPartOfTheData.ANewCartridgesFirstSave" 7
  "PowerCutsKeepingPartOfTheData.ACartridgesSaveOverItsLastSave" 7
  "PowerCutsKeepingPartOfTheData.TheFirstStartsCopyOfTheShippedCartridges" 8
  "PowerCutsKeepingPartOfTheData.TheKeysSaved" 5
  "PowerCutsKeepingPartOfTheData.TheFirstStartInAnEmptyDataFolder" 8
  "SetupView.TheScaleOptionResizesTheWindowAndRefitsTheViewOneStepLater" 4
  "LeftRooms.ALevelOfHeadsLeftTwentyTimesLeavesNothingBehind" 35
  "LeftRooms.ALevelOfVanishingBlocksInChainsGivesBackWhatItsRoomGrew" 16
  "LevelBudget.EveryStoredKindTakesLessThanItIsCountedAt" 52
  "LevelHostileValues.EveryHostileLevelOpensInTheEditor" 12
  "MusicAfterStops.TheFrameGuardsStopsLeaveOneMusicVoice" 45
  "MusicAfterStops.TheMemoryCeilingsStopsLeaveOneMusicVoice" 45
)
# Sets a property of each test of a list of name, value pairs (cost_tests.cmake uses it too).
function(zindral_set_each property)
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name value)
    set_tests_properties("${name}" PROPERTIES ${property} ${value})
  endwhile()
endfunction()
zindral_set_each(COST ${zindral_long_tests})
# Its 230 to 250 frames of heads took 12 to 50 s on two cores beside a build.
set_tests_properties("MemoryCeiling.ResidentMemoryAtTheStopOfHeadsMadeInPlayStaysNearTheCeiling" PROPERTIES TIMEOUT 300)
# The sanitizer builds run them several times slower: KilledSaves.TheFirstStartsCopyOfTheShippedCartridges
# took 195 to 200 s in the address sanitizer's build (past the discovered tests' 300 s on a loaded
# machine) and 755 s in the thread sanitizer's.
if(ZINDRAL_SANITIZE OR ZINDRAL_SANITIZE_THREAD)
  if(ZINDRAL_SANITIZE_THREAD)
    set(long_timeout 1800)
  else()
    set(long_timeout 900)
  endif()
  set(zindral_long_timeouts)
  set(pairs ${zindral_long_tests})
  while(pairs)
    list(POP_FRONT pairs name seconds)
    list(APPEND zindral_long_timeouts "${name}" ${long_timeout})
  endwhile()
  zindral_set_each(TIMEOUT ${zindral_long_timeouts})
endif()
# The tests that bound the resident peak during play measure the whole process from a point of
# its own run; tests beside them on the same cores slow the GL driver's threads, which then hold
# more of a frame's draws at once (bosses grew 1.24 times the room under a loaded machine, 1.02 to
# 1.06 alone). They run alone. The left rooms' tests read resident memory at the menu once the
# driver has run its draws, the least of several readings: they share the cores.
# The stops whose next level then plays 90 frames under a ceiling half a megabyte above its count
# read the resident growth of those frames the same way (4.5 MiB once beside three times as many
# tests as cores); each takes a second or two.
foreach(name IN ITEMS "MemoryCeiling.ResidentMemoryAtTheStopStaysNearTheCeiling"
                      "MemoryCeiling.ResidentMemoryAtTheStopOfHeadsMadeInPlayStaysNearTheCeiling"
                      "MemoryCeiling.APlayLevelThatKeepsMakingInstancesGoesBackToTheMenuAndTheNextLevelPlays"
                      "MemoryCeiling.ParticlesMadePastTheCeilingStopPlay"
                      "MemoryCeiling.ScriptsThatMakeInstancesCopeWithNoone"
                      "MemoryCeiling.TheMainMenuIsReachedWithTheEditorsFlagCleared")
  set_tests_properties("${name}" PROPERTIES RUN_SERIAL TRUE)
endforeach()
