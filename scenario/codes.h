// The code sets and record field indices both programs share. Every table keeps the
// shape it has in the files, so a field index here is the element a rule names:
// C(c,0) is t.C[c][kCStatus], P(9) is t.P[kPPosition], S(30) is t.S[kSMaxParty].
//
// The names live in scenario::codes, an inline namespace: scenario::kCStatus works as
// it is, and a program brings the whole set into its own namespace with
// `using namespace scenario::codes;`.
#pragma once

namespace scenario {
inline namespace codes {

// ---- party record P ---------------------------------------------------------------
constexpr int kPSize = 0;           // P(0): members; P(1..8): roster row + 1 of each member
constexpr int kPMembers = 1;        // P(1): the first member
constexpr int kPPosition = 9;       // floor x 100 + facing (0 north, 1 east, 2 south, 3 west)
constexpr int kPSquare = 10;        // x x 100 + y
constexpr int kPLight = 11;         // unlimited light: caster row x 1000 + strength x 10 + range
constexpr int kPProtection = 12;    // caster row x 1000 + protection value
constexpr int kPIdentify = 13;      // caster row x 1000 + duration code (1 fight, 2 floor, 3 expedition)
constexpr int kPPrevPosition = 14;  // the square before the last move: P(14), P(15)
constexpr int kPPrevSquare = 15;
constexpr int kPLevitation = 16;    // in force while above 0
constexpr int kPInvisible = 17;     // in force while above 0
constexpr int kPLimitedLight = 18;  // strength x 10000 + range x 1000 + steps left

// ---- character record C -------------------------------------------------------------
constexpr int kCStatus = 0;         // status code, below
constexpr int kCType = 1;           // sex x 10000 + race x 1000 + alignment x 100 + class
constexpr int kCFloorLevel = 2;     // floor x 1000 + level (floor 0: in town)
constexpr int kCLeftAt = 3;         // facing x 10000 + x x 100 + y
constexpr int kCHp = 4;
constexpr int kCMaxHp = 5;
constexpr int kCAge = 6;            // days lived since the age of 15, minus 32000
constexpr int kCAcBonus = 8;        // armour class bonus of the lasting protection
constexpr int kCCheck = 9;          // check value (low three digits), spell schools above
constexpr int kCAbilities = 10;     // C(c,10..13): ability pairs
constexpr int kCOnceBeaten = 10;    // C(r,10) ten-thousands: floor r + 1's once-only monster beaten
constexpr int kCItems = 14;         // C(c,14 .. 13 + S(37)): item slot codes
constexpr int kCKnownSpells = 24;   // C(c,24..39)

// Character counters ZC.
constexpr int kZCExperience = 0;
constexpr int kZCGold = 1;
constexpr int kZCDivineNow = 2;     // current and maximum capacity of the divine list
constexpr int kZCDivineMax = 3;
constexpr int kZCMagicNow = 4;      // and of the magic list
constexpr int kZCMagicMax = 5;

// ---- status codes of C(c,0) -----------------------------------------------------------
constexpr int kStatusEmpty = 0;        // an unused roster row
constexpr int kStatusNormal = 1;
constexpr int kStatusAsleep = 10;      // added digits
constexpr int kStatusParalysed = 100;
constexpr int kStatusPoisoned = 1000;
constexpr int kStatusStoned = 10000;   // 10000-19999
constexpr int kStatusDead = 20000;
constexpr int kStatusSpirit = 25000;
constexpr int kStatusLost = 30000;
constexpr int kStatusDeadOrWorse = 12000;  // above this a member counts as dead or worse

// ---- the scenario's identity block RD and the shop stock B -------------------------------
constexpr int kRDIdentity = 0;      // scenario identity number, carried by every floor file
constexpr int kRDPinFirst = 1;      // the two halves of the PIN
constexpr int kRDPinSecond = 2;
constexpr int kBMessagePause = 0;   // B(0): the player's message pause setting; B(1..120) shop stock

// ---- system settings S ------------------------------------------------------------------
constexpr int kSKey = 0;                // the definition file's masking key, no rule
constexpr int kSWanderFrequency = 1;    // 1 rare - 100 frequent
constexpr int kSNoRaces = 2;            // 1: races not used (an off flag)
constexpr int kSAlignments = 3;         // 1: good, neutral and evil used
constexpr int kSAbilityUsed = 4;        // S(4 + k): ability k used, k = 0-7
constexpr int kSClassChangeRaceValues = 12;  // 1: abilities return to the race's values
constexpr int kSNormalMax = 13;         // 10-30 absolute; 51-70 race value + (n - 50)
constexpr int kSSpecialMax = 14;
constexpr int kSInnFees = 15;           // S(15..19): lobby, then per week the four rooms
constexpr int kSTempleFees = 20;        // S(20..24): per level poison, paralysis, stoning, dead, spirit
constexpr int kSFeePoison = 20;
constexpr int kSFeeParalysis = 21;
constexpr int kSFeeStoning = 22;
constexpr int kSFeeDead = 23;
constexpr int kSFeeSpirit = 24;
constexpr int kSSurpriseNoSpells = 25;  // 1: no spells in a surprise attack
constexpr int kSSurpriseNoBreath = 26;  // 1: no breath in a surprise attack
constexpr int kSSurpriseNoItems = 27;   // 1: no items in a surprise attack
constexpr int kSFloors = 28;            // number of dungeon floors, 1-15
constexpr int kSSpellsAfterChange = 29; // 0 lost, 1 fewer uses, 2 unchanged
constexpr int kSMaxParty = 30;          // 4-8
constexpr int kSFrontRank = 31;         // members, from the front, who attack directly
constexpr int kSMixedAlignments = 32;   // 1: different alignments may share a party
constexpr int kSGoalItem = 33;          // the item that ends the scenario
constexpr int kSSexes = 34;             // 1: sexes used
constexpr int kSThieves = 35;           // 1: thief-type monsters steal items
constexpr int kSNoClassChange = 36;     // 1: class change forbidden (an off flag)
constexpr int kSItemSlots = 37;         // 6, 8 or 10
constexpr int kSAcRule = 38;            // AC acts on 1 the chance to be hit, 2 the damage
constexpr int kSSpellUse = 39;          // 1 uses per spell level, 2 spell points
constexpr int kSWeaponRanges = 40;      // 1: weapons are near or far
constexpr int kSInnHp = 41;             // S(41..43): HP per week in the three better rooms
constexpr int kSDivineTopLevel = 44;    // highest spell level of each list, 1-9
constexpr int kSMagicTopLevel = 45;
constexpr int kSBuyBack = 46;           // percent of the price the shop pays
constexpr int kSSexModifiers = 47;      // S(47..50): male 0-3, male 4-7, female 0-3, female 4-7
constexpr int kSIdentifyFee = 51;       // percent of the price
constexpr int kSUncurseFee = 52;        // percent of the price
constexpr int kSNoMonsterAliases = 53;  // 1: unidentified monster names not used
constexpr int kSNoItemAliases = 54;     // 1: unidentified item names not used
constexpr int kSWeight = 55;            // 1: items have weight
constexpr int kSOverweight = 56;        // 1 the limit holds, 2 agility drops
constexpr int kSLevelUpAbilities = 57;  // 0 random by class, 1 random, 2 chosen
constexpr int kSCurveStop = 58;         // level where the experience curve stops growing
constexpr int kSParley = 59;            // success rate of negotiation, percent
constexpr int kSMonsterPictures = 60;   // 1: monster pictures used
constexpr int kSTrapIdentify = 61;      // hundreds: difficulty; low pair: groups in short reach
constexpr int kSStartGold = 62;         // minimum x 100 + range
constexpr int kSTrapDisarm = 63;        // hundreds: difficulty; low pair: years added at a class change
constexpr int kSClearExperience = 64;   // units of 10000
constexpr int kSClearGold = 65;         // units of 10000
constexpr int kSDispelExperience = 66;  // 1: dispelled monsters give experience
constexpr int kSBreath = 67;            // breath power, percent of the monster's HP
constexpr int kSExperienceKept = 68;    // percent kept after a class change
constexpr int kSGrowth = 69;            // hundreds: levels per extra attack; low pair: ability growth
constexpr int kSAttacksWeight = 70;     // hundreds: most attacks; low pair: weight limit multiplier
constexpr int kSHpGrowth = 71;          // 0 one die per level, 1 all dice again
constexpr int kSSchools = 72;           // 1: spell lists divided into schools
constexpr int kSPitDamage = 73;         // low three digits: pit damage percent; thousands: AC steps

// ---- facing codes -------------------------------------------------------------------------
constexpr int kNorth = 0;
constexpr int kEast = 1;
constexpr int kSouth = 2;
constexpr int kWest = 3;
constexpr int kFacings = 4;

// ---- alignment codes (C(c,1) hundreds) and floor alignment restrictions (FS(3), TL(f,1)) -----
constexpr int kGood = 1;
constexpr int kNeutral = 2;
constexpr int kEvil = 3;

constexpr int kRestrictNone = 0;
constexpr int kRestrictGood = 1;
constexpr int kRestrictNeutral = 2;
constexpr int kRestrictEvil = 3;
constexpr int kRestrictGoodNeutral = 4;
constexpr int kRestrictEvilNeutral = 5;
constexpr int kRestrictGoodEvil = 6;

// ---- the current floor: planes of F, floor settings FS, restrictions TL ---------------------
constexpr int kPlaneSquare = 0;     // square code + parameter x 100
constexpr int kPlaneWest = 1;       // west wall code + parameter x 100
constexpr int kPlaneSouth = 2;      // south wall code + parameter x 100
constexpr int kPlaneRoom = 3;       // room state + parameter x 100

constexpr int kFSNoMagic = 0;       // 1: no magic on this floor
constexpr int kFSLocation = 1;      // 0 free, 1 coordinates only, 2 no map and no location magic
constexpr int kFSNoTeleportIn = 2;
constexpr int kFSAlignment = 3;     // alignment restriction

constexpr int kTLNoTeleportIn = 0;  // the definition file's copies of FS(2) and FS(3)
constexpr int kTLAlignment = 1;

// ---- square codes, F(x,y,0) MOD 100 -------------------------------------------------------
constexpr int kSquareFloor = 0;
constexpr int kSquareRock = 1;
constexpr int kSquareElevator = 2;
constexpr int kSquarePit = 3;
constexpr int kSquareSpinner = 4;
constexpr int kSquareAntiMagic = 5;
constexpr int kSquareDarkness = 6;
constexpr int kSquareUpStairs = 7;
constexpr int kSquareDownStairs = 8;
constexpr int kSquareWarp = 9;
constexpr int kSquareMonster = 10;           // appears on entering
constexpr int kSquareSearch = 11;            // free item
constexpr int kSquareWarpWithout = 12;       // warp unless an item is carried
constexpr int kSquareAltar = 13;
constexpr int kSquareFountain = 14;
constexpr int kSquareHiddenMonster = 15;     // appears when the square is searched
constexpr int kSquareWarpWith = 16;          // warp when an item is carried
constexpr int kSquareSwamp = 17;
constexpr int kSquareChute = 18;
constexpr int kSquareMessage = 19;
constexpr int kSquareReturningMonster = 20;  // reappears after a floor change
constexpr int kSquareRandomMonster = 21;
constexpr int kSquarePicture = 22;
constexpr int kSquareOnceMonster = 23;       // one per floor
constexpr int kSquareShop = 24;              // paid item
constexpr int kSquareRiddle = 25;
constexpr int kSquareCaveIn = 26;
constexpr int kSquarePoisonPool = 27;
constexpr int kSquarePoisonMist = 28;
constexpr int kSquareMonsterWithout = 29;    // unless an item is carried
constexpr int kSquareMonsterWith = 30;       // when an item is carried
constexpr int kSquareMessageFile = 31;
// Not a square of the floor: what the view reports for darkness that a light reaches.
constexpr int kSquareLitDarkness = 30;

// ---- wall codes, F(x,y,1) and F(x,y,2) MOD 100 -----------------------------------------------
// A one-way code's direction is the facing in which it can be crossed.
constexpr int kWallNone = 0;
constexpr int kWallSolid = 1;
constexpr int kWallDoor = 2;
constexpr int kWallHiddenDoor = 3;
constexpr int kWallDoorEast = 4;
constexpr int kWallDoorWest = 5;
constexpr int kWallDoorNorth = 6;
constexpr int kWallDoorSouth = 7;
constexpr int kWallClearEast = 8;            // one-way transparent walls
constexpr int kWallClearWest = 9;
constexpr int kWallClearNorth = 10;
constexpr int kWallClearSouth = 11;
constexpr int kWallHiddenEast = 12;          // one-way hidden doors
constexpr int kWallHiddenWest = 13;
constexpr int kWallHiddenNorth = 14;
constexpr int kWallHiddenSouth = 15;
constexpr int kWallClear = 16;               // transparent, passable both ways
constexpr int kWallCodes = 17;               // 17-99 count as walls

// ---- view classes: a wall as seen and crossed in one direction ------------------------------
constexpr int kViewDoor = 0;        // door face: passed with a door key
constexpr int kViewHiddenDoor = 1;  // looks like a wall, passed with a door key
constexpr int kViewOpen = 2;        // nothing drawn, passed with the forward key
constexpr int kViewWall = 3;

// ---- room states, F(x,y,3) MOD 100 -------------------------------------------------------------
constexpr int kRoomCorridor = 0;
constexpr int kRoomGuarded = 1;     // its guardians appear on entering
constexpr int kRoomCleared = 2;     // set only in memory after a won fight

// ---- encounter kinds handed to a fight ------------------------------------------------------
constexpr int kEncounterCorridor = 1;  // wanderers of a corridor
constexpr int kEncounterRoom = 2;      // wanderers of a room
constexpr int kEncounterGuardians = 3; // guardians of a room not yet cleared
constexpr int kEncounterSquare = 4;    // the monster of a square

// ---- outcome codes a fight, a spell or a miracle leaves in the argument block ----------------
constexpr int kOutcomeNone = 0;         // a won fight or an escape
constexpr int kOutcomeMoved = 1000;     // moved within the dungeon
constexpr int kOutcomeScattered = 2000; // moved at random, which ends the fight
constexpr int kOutcomeTown = 2500;      // sent back to town
constexpr int kOutcomeOffFloor = 8000;  // a teleport off the floor or below the last floor: not moved
constexpr int kOutcomeAboveGround = 9000;  // a teleport above the surface: sent to town

// ---- item kinds, I(i,0) units digit -----------------------------------------------------------
constexpr int kItemWeapon = 0;
constexpr int kItemArmour = 1;
constexpr int kItemHelmet = 2;
constexpr int kItemShield = 3;
constexpr int kItemGauntlets = 4;
constexpr int kItemAccessory = 5;
constexpr int kItemCarried = 6;
constexpr int kItemBoots = 7;
constexpr int kItemNotSet = 8;

}  // namespace codes
}  // namespace scenario
