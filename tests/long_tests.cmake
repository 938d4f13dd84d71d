# The tests that take longest, with their seconds on two cores: ctest starts a test of
# higher COST first where it has no timings of an earlier run (a fresh build folder), so that
# no long test is left to run alone at the end.
set(zindral_long_tests
  "CartFlowsWsSteam.AnUploadedCartridgeIsSubscribedDownloadedListedAndPlayed" 41
  "ShippedCarts.ScreensOfTheBattleStagesAndTheStageSelectUnderEachRule" 23
  "MainMenuScreens.At1920By1080TheMenuAndTheOptionsPageMatchTheirImages" 15
  "InfoBarScreens.At1920By1080TheCarouselPageMatchesItsImage" 14
  "MeleeStageRecorded.ASwordShieldAndZodeFightPlaysBackTheSame" 14
  "MainMenuScreens.TheMenuAndTheOptionsPageMatchTheirImages" 13
  "StageSelectScreens.TwoJoinedPointersMatchTheImage" 12
  "StageSelectScreens.At1920By1080TwoJoinedPointersMatchTheImage" 12
  "InfoBarScreens.TheCarouselPageMatchesItsImage" 11
  "BattleFlow.ABattleIsFoughtToTheLastStockAndLeavesTheLevel" 11
  "CpuMatchRun.TwoTeamsFightUntilOneIsOutAndTheSameRunEndsTheSame" 11
  "CartUi.TextFieldFocusTypingRepeatAndScroll" 11
  "WorkshopPageScreens.At1920By1080ThePageMatchesItsImage" 10
  "ArtProgram.TwoRunsWriteTheSameBytes" 10
  "CartFlows.AnAdventureIsStartedFromTheCarouselAndPlayedThroughItsLastLevelTheSameWayTwice" 10
  "WorkshopPageScreens.ThePageWithSevenEntriesMatchesItsImage" 9
  "EditorFlows.AnAdventureLevelIsBuiltTestedSavedAndPlayedFromTheCartridgeTheSameWayTwice" 9
  "AdventureFlow.ACartridgeIsPlayedThroughBothLevelsToTheAdventureMenuTheSameWayTwice" 6
  "EnemyFlows.AHumanKnocksOutTheBossWhosePanelIsDrawn" 6
  "SetupView.AltEnterGoesFullScreenCentredAtAWholeScaleWithBlackBordersAndMapsThePointer" 6
  "CartCarouselScreen.At1920By1080ThreeCartridgesAndTheDetailPanelMatchTheImage" 6
  "SetupTransition.TheWipeIsDrawnBlackOverTheRoomAtFullCover" 5
  "EditorVariantFlows.CustomBlockAndEnemyAreMadeEditedPlayedAndReadBackTheSameWayTwice" 5
  "LevelListScreens.At1920By1080StartGameAndTheLevelRowsMatchTheirImages" 5
  "EnemyFlows.CustomEnemiesOfTwoTeamsFromALevelFileFightUntilOneTeamIsOutTheSameWayTwice" 5
  "RestingInstances.ABattleGoesTheSameWhetherTheWalksPassInstancesAtRestByOrNot" 5
  "LevelListFlow.ALevelChosenInTheListIsPlayedOnToTheNextAndBackToTheListTheSameWayTwice" 5
  "CartCarouselScreen.ThreeCartridgesAndTheDetailPanelMatchTheImage" 5
  "CartFlows.ABattleIsStartedFromTheCarouselFoughtAndEndsAtTheStageSelectTheSameWayTwice" 5
  "LevelHostile.FuzzedFilesNeverBreakALoad" 4
  "ShippedCarts.TheAdventuresFirstLevelIsWalkedToItsGoalTheSameWayTwice" 4
  "SetupView.TheScaleOptionResizesTheWindowAndRefitsTheViewOneStepLater" 4
  "Scales/VariantDialogs.ACustomEnemyOnItsActionsTab/At1920By1080  # GetParam() = 3" 4
)
while(zindral_long_tests)
  list(POP_FRONT zindral_long_tests name cost)
  set_tests_properties("${name}" PROPERTIES COST ${cost})
endwhile()
