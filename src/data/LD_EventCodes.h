// The codes of event script lines and of move route commands, by name.
// They are what the editor writes into the game's files, so the numbers
// never change; the records that carry them are in `LD_Event.h` and
// `LD_MoveRoute.h`.
#pragma once

#include <cstdint>

namespace zorv {

// --- Event commands ----------------------------------------------------------

// Flow control and calls.
inline constexpr int32_t kEnd = 0;  // ends a block, or the script
inline constexpr int32_t kCallCommonEvent = 1005;
inline constexpr int32_t kConditionalBranch = 12010;
inline constexpr int32_t kElse = 22010;
inline constexpr int32_t kLabel = 12110;
inline constexpr int32_t kJumpToLabel = 12120;
inline constexpr int32_t kLoopStart = 12210;
inline constexpr int32_t kLoopEnd = 22210;
inline constexpr int32_t kBreakLoop = 12220;
inline constexpr int32_t kCallEvent = 12330;
inline constexpr int32_t kComment = 12410;
inline constexpr int32_t kCommentLine = 22410;  // continues the comment above

// Cases of the commands that branch on their outcome.
inline constexpr int32_t kChoiceCase = 20140;
inline constexpr int32_t kVictoryCase = 20710;
inline constexpr int32_t kEscapeCase = 20711;
inline constexpr int32_t kDefeatCase = 20712;
inline constexpr int32_t kTradedCase = 20720;
inline constexpr int32_t kNotTradedCase = 20721;
inline constexpr int32_t kStayedCase = 20730;
inline constexpr int32_t kNotStayedCase = 20731;

// Messages.
inline constexpr int32_t kShowMessage = 10110;
inline constexpr int32_t kMessageLine = 20110;  // continues the message above
inline constexpr int32_t kMessageOptions = 10120;
inline constexpr int32_t kSelectFace = 10130;
inline constexpr int32_t kShowChoices = 10140;
inline constexpr int32_t kNumberInput = 10150;

// Switches, variables, timers.
inline constexpr int32_t kSwitchControl = 10210;
inline constexpr int32_t kVariableControl = 10220;
inline constexpr int32_t kTimerControl = 10230;

// Gold, items, party.
inline constexpr int32_t kChangeGold = 10310;
inline constexpr int32_t kChangeItems = 10320;
inline constexpr int32_t kChangeParty = 10330;

// Heroes.
inline constexpr int32_t kAttackRepetition = 1007;
inline constexpr int32_t kChangeClass = 1008;
inline constexpr int32_t kChangeBattleCommands = 1009;
inline constexpr int32_t kChangeExp = 10410;
inline constexpr int32_t kChangeLevel = 10420;
inline constexpr int32_t kChangeStats = 10430;
inline constexpr int32_t kChangeSkills = 10440;
inline constexpr int32_t kChangeEquipment = 10450;
inline constexpr int32_t kChangeHp = 10460;
inline constexpr int32_t kChangeSp = 10470;
inline constexpr int32_t kChangeCondition = 10480;
inline constexpr int32_t kFullRecovery = 10490;
inline constexpr int32_t kDamageFormula = 10500;
inline constexpr int32_t kHeroName = 10610;
inline constexpr int32_t kHeroTitle = 10620;
inline constexpr int32_t kHeroGraphic = 10630;
inline constexpr int32_t kHeroFace = 10640;

// System settings.
inline constexpr int32_t kVehicleGraphic = 10650;
inline constexpr int32_t kSystemMusic = 10660;
inline constexpr int32_t kSystemSound = 10670;
inline constexpr int32_t kSystemGraphic = 10680;
inline constexpr int32_t kScreenTransition = 10690;

// Scenes.
inline constexpr int32_t kStartBattle = 10710;
inline constexpr int32_t kOpenShop = 10720;
inline constexpr int32_t kInn = 10730;
inline constexpr int32_t kNameInput = 10740;
inline constexpr int32_t kOpenSaveMenu = 11910;
inline constexpr int32_t kOpenMainMenu = 11950;
inline constexpr int32_t kGameOver = 12420;
inline constexpr int32_t kReturnToTitle = 12510;

// Teleports and positions.
inline constexpr int32_t kTeleport = 10810;
inline constexpr int32_t kMemorizeLocation = 10820;
inline constexpr int32_t kTeleportToMemorized = 10830;
inline constexpr int32_t kVehicle = 10840;  // enter or leave a vehicle
inline constexpr int32_t kVehicleLocation = 10850;
inline constexpr int32_t kEventLocation = 10860;
inline constexpr int32_t kSwapEvents = 10870;
inline constexpr int32_t kTerrainId = 10910;  // the terrain at a tile into a variable
inline constexpr int32_t kEventId = 10920;    // the event at a tile into a variable

// Screen effects, pictures, animations.
inline constexpr int32_t kEraseScreen = 11010;
inline constexpr int32_t kShowScreen = 11020;
inline constexpr int32_t kTintScreen = 11030;
inline constexpr int32_t kFlashScreen = 11040;
inline constexpr int32_t kShakeScreen = 11050;
inline constexpr int32_t kPanScreen = 11060;
inline constexpr int32_t kWeather = 11070;
inline constexpr int32_t kShowPicture = 11110;
inline constexpr int32_t kMovePicture = 11120;
inline constexpr int32_t kErasePicture = 11130;
inline constexpr int32_t kMapAnimation = 11210;

// Movement.
inline constexpr int32_t kShowPlayer = 11310;  // show or hide the player character
inline constexpr int32_t kFlashCharacter = 11320;
inline constexpr int32_t kMoveCharacter = 11330;  // a forced route, in the codes below
inline constexpr int32_t kWaitForMovement = 11340;
inline constexpr int32_t kHaltMovement = 11350;

// Waiting and key input.
inline constexpr int32_t kWait = 11410;
inline constexpr int32_t kKeyInput = 11610;

// Music, sound, movie.
inline constexpr int32_t kPlayMusic = 11510;
inline constexpr int32_t kFadeOutMusic = 11520;
inline constexpr int32_t kMemorizeMusic = 11530;
inline constexpr int32_t kPlayMemorizedMusic = 11540;
inline constexpr int32_t kPlaySound = 11550;
inline constexpr int32_t kPlayMovie = 11560;

// Map settings.
inline constexpr int32_t kChangeTileset = 11710;
inline constexpr int32_t kChangePanorama = 11720;
inline constexpr int32_t kEncounterRate = 11740;
inline constexpr int32_t kSubstituteTile = 11750;

// Teleport list and permissions.
inline constexpr int32_t kTeleportList = 11810;
inline constexpr int32_t kTeleportPermission = 11820;
inline constexpr int32_t kEscapeLocation = 11830;
inline constexpr int32_t kEscapePermission = 11840;
inline constexpr int32_t kSavePermission = 11930;
inline constexpr int32_t kMenuPermission = 11960;

// Event control.
inline constexpr int32_t kEndEventProcessing = 12310;
inline constexpr int32_t kEraseEvent = 12320;

// Battle pages.
inline constexpr int32_t kForceFlee = 1006;
inline constexpr int32_t kMonsterHp = 13110;
inline constexpr int32_t kMonsterSp = 13120;
inline constexpr int32_t kMonsterCondition = 13130;
inline constexpr int32_t kShowMonster = 13150;  // a hidden monster appears
inline constexpr int32_t kBattleBackground = 13210;
inline constexpr int32_t kBattleAnimation = 13260;
inline constexpr int32_t kBattleBranch = 13310;
inline constexpr int32_t kBattleElse = 23310;
inline constexpr int32_t kEndBattle = 13410;

// --- Move route commands -----------------------------------------------------

// A namespace of their own: some share a name with an event command (wait,
// play sound).
namespace moves {

// One step: up, right, down, left, the diagonals, or a chosen direction.
inline constexpr int32_t kMoveUp = 0;
inline constexpr int32_t kMoveRight = 1;
inline constexpr int32_t kMoveDown = 2;
inline constexpr int32_t kMoveLeft = 3;
inline constexpr int32_t kMoveUpRight = 4;
inline constexpr int32_t kMoveDownRight = 5;
inline constexpr int32_t kMoveDownLeft = 6;
inline constexpr int32_t kMoveUpLeft = 7;
inline constexpr int32_t kMoveRandom = 8;
inline constexpr int32_t kMoveTowardHero = 9;
inline constexpr int32_t kMoveAwayFromHero = 10;
inline constexpr int32_t kMoveForward = 11;

// Turning on the spot.
inline constexpr int32_t kFaceUp = 12;
inline constexpr int32_t kFaceRight = 13;
inline constexpr int32_t kFaceDown = 14;
inline constexpr int32_t kFaceLeft = 15;
inline constexpr int32_t kTurnRight = 16;     // 90 degrees
inline constexpr int32_t kTurnLeft = 17;      // 90 degrees
inline constexpr int32_t kTurnAround = 18;    // 180 degrees
inline constexpr int32_t kTurnRandomly = 19;  // 90 degrees left or right
inline constexpr int32_t kFaceRandom = 20;
inline constexpr int32_t kFaceHero = 21;
inline constexpr int32_t kFaceAwayFromHero = 22;

// Waiting and jumping: the commands between the two jump codes give the
// landing tile.
inline constexpr int32_t kWait = 23;
inline constexpr int32_t kBeginJump = 24;
inline constexpr int32_t kEndJump = 25;

// Direction, speed and frequency.
inline constexpr int32_t kFixDirection = 26;
inline constexpr int32_t kReleaseDirection = 27;
inline constexpr int32_t kSpeedUp = 28;
inline constexpr int32_t kSpeedDown = 29;
inline constexpr int32_t kFrequencyUp = 30;
inline constexpr int32_t kFrequencyDown = 31;

// The commands with arguments: a switch, a graphic, a sound.
inline constexpr int32_t kSwitchOn = 32;
inline constexpr int32_t kSwitchOff = 33;
inline constexpr int32_t kChangeGraphic = 34;
inline constexpr int32_t kPlaySound = 35;

// Passing through, stepping, transparency.
inline constexpr int32_t kThroughOn = 36;
inline constexpr int32_t kThroughOff = 37;
inline constexpr int32_t kStopAnimation = 38;
inline constexpr int32_t kResumeAnimation = 39;
inline constexpr int32_t kMoreTransparent = 40;
inline constexpr int32_t kLessTransparent = 41;

}  // namespace moves

}  // namespace zorv
