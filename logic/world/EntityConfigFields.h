/*
 * Holds the keys of an entity configuration as lists that other code expands with a macro of its
 * own, so one row can yield a member, a read from Lua and a default written to Lua. The three
 * lists cover the entity's own settings, its live properties and its car subtable, and share one
 * row shape, so the same macro can serve any of them. The type names at the end turn a row's kind
 * into a C++ type. The header includes nothing itself: the code that expands the declarations must
 * already know std::int32_t and ZEPH::String.
 */
#pragma once

// The keys of an entity configuration once each, in the order the reader reads them, as
// X(kind, key, default): kind FLAG (bool), INT (int32), FLOAT or TEXT. The Lua key is the name.

// The entity's own keys.
#define QUADRON_ENTITY_CONFIG_FIELDS(X) \
    X(TEXT, name, "entity") \
    X(FLAG, carMove, false) \
    X(FLAG, canMove, true) \
    X(FLAG, enableRotateResetMotion, false) \
    X(FLAG, canJump, true) \
    X(FLAG, autoJump, true) \
    X(FLAG, disableUnanchorStep, false) \
    X(FLAG, canAttack, false) \
    X(FLAG, canHitching, false) \
    X(FLAG, canBoat, false) \
    X(FLAG, avoidCliff, false) \
    X(FLAG, canFly, false) \
    X(FLAG, autoMove, false) \
    X(FLAG, canHurtMove, false) \
    X(FLOAT, avoidCliffHight, 6.0f) \
    X(INT, aiTickInterval, 2) \
    X(INT, aiFixSpeedRate, 1) \
    X(FLAG, needCheckTouch, false) \
    X(FLAG, disableCheckTouch, false) \
    X(FLAG, reboundMissile, false) \
    X(FLAG, canHitByMissile, false) \
    X(INT, useAxisRotation, 0) \
    X(TEXT, actorName, "") \
    X(TEXT, firstPRVActorName, "") \
    X(TEXT, firstPRVHandBoneName, "") \
    X(TEXT, headBoneName, "b_head") \
    X(FLOAT, stepHeight, 0.6f) \
    X(FLOAT, jumpHeight, 1.2f) \
    X(FLOAT, hpBarWidth, 1.0f) \
    X(FLOAT, hpBarHeight, 0.2f) \
    X(FLOAT, bounceHeight, 0.0f) \
    X(INT, hpBarColor, 255) \
    X(INT, posSyncDelay, 5) \
    X(INT, hpSyncDelay, 2) \
    X(INT, vpSyncDelay, 10) \
    X(FLOAT, headTurnMaxAngle, 75.0f) \
    X(FLAG, movementUpdateBodyYaw, true) \
    X(FLAG, canTurnHead, true) \
    X(FLOAT, waterline, 1.2f) \
    X(INT, hideTime, 0) \
    X(INT, climbType, 0) \
    X(FLOAT, walkBobbingSpeed, 1.0f) \
    X(FLOAT, walkBobbingRange, 1.0f) \
    X(FLOAT, walkBobbingAngle, 1.0f) \
    X(FLOAT, sprintBobbingSpeed, 1.0f) \
    X(FLOAT, sprintBobbingRange, 1.0f) \
    X(FLOAT, sprintBobbingAngle, 1.0f) \
    X(FLOAT, jumpBobbingSpeed, 1.0f) \
    X(FLOAT, jumpBobbingRange, 1.0f) \
    X(FLOAT, jumpBobbingAngle, 1.0f) \
    X(FLOAT, FOVMultiplier, 1.0f) \
    X(FLOAT, swimJumpSpeedFactor, 0.5f) \
    X(FLOAT, maxJumpSpeed, -1.0f) \
    X(FLOAT, patchShadowDrop, -2.0f) \
    X(FLAG, disableShadow, false) \
    X(FLAG, disableShadowAtFirstPRV, false) \
    X(FLAG, followAmbientLight, true) \
    X(FLAG, followAmbientLightAtFirstPRV, true) \
    X(FLAG, climbMoveByBodyYaw, true) \
    X(FLAG, headContentLimitMinSize, true) \
    X(FLOAT, headTextScale, 1.0f) \
    X(FLOAT, headUIHeight, 0.0f) \
    X(FLAG, hideHolder, true) \
    X(FLAG, checkMoveStatus, true) \
    X(FLAG, checkTouchEvent, true) \
    X(FLAG, checkBlockTouchEvent, true) \
    X(FLAG, checkEntityTouchEvent, true) \
    X(FLAG, checkPartTouchEvent, false) \
    X(FLAG, checkEnterEvent, false) \
    X(FLAG, checkEnterEventOnServer, true) \
    X(FLAG, checkEnterEventOnClient, false) \
    X(FLAG, instanceTouchTestOnServer, false) \
    X(FLAG, instanceTouchTestOnClient, false) \
    X(FLAG, rideOnCombineCollision, false) \
    X(FLAG, aiAlwayRun, false) \
    X(FLAG, canPickOnDie, true) \
    X(FLAG, checkTracked, false) \
    X(FLAG, castRealShadow, true) \
    X(FLAG, castRealShadowAtFirstPRV, true) \
    X(FLAG, receiveRealShadow, true) \
    X(FLAG, receiveRealShadowAtFirstPRV, true) \
    X(FLAG, enableActionUpdateToScript, false) \
    X(FLAG, awayEffectShadow, false) \
    X(FLAG, notUpdateMotion, false) \
    X(INT, staticEntityMaxRenderCount, 1) \
    X(FLAG, updateWhitoutInFrustum, false) \
    X(FLAG, enableLoadChunkToScript, false) \
    X(FLAG, sneakCanWalkDownStair, false) \
    X(FLAG, alwaysRenderHeadUI, false) \
    X(FLAG, canSwim, true) \
    X(FLAG, enableNavigate, false) \
    X(FLAG, enableMeshNavigate, false) \
    X(FLAG, navigateCollideEntity, false) \
    X(INT, navigateInterval, 20) \
    X(INT, navigate2SamePosInterval, 200) \
    X(FLAG, enableAI, false) \
    X(FLAG, attackNpc, true) \
    X(FLAG, enableUpdateDirWithCameraPitch, true) \
    X(FLAG, guideLineFaceCamera, true) \
    X(FLOAT, guideLineHeight, 0.5f) \
    X(FLOAT, guideLineSize, 1.0f) \
    X(FLOAT, guideLineMaxDistance, 20.0f) \
    X(FLOAT, sceneViewRange, 128.0f) \
    X(FLOAT, testForceScale, 16.0f) \
    X(INT, visibleGuideLineNumber, 0) \
    X(INT, limitSpeedMode, 0) \
    X(FLAG, lockHeadElementDirection, false) \
    X(FLOAT, headMessageScale, 1.0f) \
    X(TEXT, swimUpAction, "swim_up") \
    X(FLAG, enableBackMovementAction, false) \
    X(FLAG, backMoveResetOffsetYaw, false) \
    X(TEXT, backMovementAction, "back_run") \
    X(FLAG, fallAtSwimming, true) \
    X(FLAG, moveOutNormal, true) \
    X(FLOAT, slideAngle, 0.0f) \
    X(FLAG, enableSkillFailProcess, false) \
    X(INT, touchdownInterval, 20)

// The live property block: every entity keeps its own copy. Floats and integers are numbered
// apart in this order, which scripts and buffs rely on.
#define QUADRON_ENTITY_PROP_FIELDS(X) \
    X(FLOAT, touchdownPosY, 0.0f) \
    X(FLOAT, touchupPosY, 720.0f) \
    X(FLOAT, maxHp, 100.0f) \
    X(FLOAT, maxVp, 100.0f) \
    X(FLOAT, rotateResetMotionAngle, 180.0f) \
    X(INT, ignoreVpConsume, 0) \
    X(FLOAT, moveVpConsume, 0.0f) \
    X(FLOAT, sprintVpConsume, 0.0f) \
    X(FLOAT, swimVpConsume, 0.0f) \
    X(FLOAT, normalJumpVpConsume, 0.0f) \
    X(FLOAT, sprintJumpVpConsume, 0.0f) \
    X(FLOAT, damageVpConsume, 0.0f) \
    X(FLOAT, attackVpConsume, 0.0f) \
    X(FLOAT, breakBlockVpConsume, 0.0f) \
    X(FLOAT, hpRecovery, 0.0f) \
    X(FLOAT, vpRecovery, 0.0f) \
    X(FLOAT, moveSpeed, 0.2f) \
    X(FLOAT, swimSpeed, 0.2f) \
    X(FLOAT, moveFactor, 1.0f) \
    X(FLOAT, moveAcc, 0.2f) \
    X(FLOAT, jumpSpeed, 0.5f) \
    X(FLOAT, bounceAble, 0.5f) \
    X(FLOAT, dropDamageStart, 1.5f) \
    X(FLOAT, gravity, 0.08f) \
    X(FLOAT, antiGravity, 0.0f) \
    X(FLOAT, reachDistance, 6.5f) \
    X(INT, hurtTime, 10) \
    X(INT, hide, 0) \
    X(INT, deathHideTime, 20) \
    X(INT, hideHp, 1) \
    X(INT, hideHpFullState, 0) \
    X(INT, stopChangeYaw, 0) \
    X(INT, attractLv, 0) \
    X(INT, attractRange, 0) \
    X(INT, newTouchCollisionMask, 0) \
    X(FLOAT, eyeHeight, 1.62f) \
    X(FLOAT, chestHeight, 1.2f) \
    X(FLOAT, textHeight, 2.3f) \
    X(INT, noHintBlockFace, 0) \
    X(INT, maxFlyHigh, 0) \
    X(FLOAT, extraMotionX, 0.0f) \
    X(FLOAT, extraMotionY, 0.0f) \
    X(FLOAT, extraMotionZ, 0.0f) \
    X(INT, isStatic, 0) \
    X(FLOAT, sprintUpRate, 2.0f) \
    X(FLOAT, sneakDownRate, 0.5f) \
    X(FLOAT, walkSpeedRate, 1.0f) \
    X(FLOAT, flyModulus, 0.0f) \
    X(INT, moveByEntityRotationYaw, 0) \
    X(INT, calcYawBySpeedDir, 1) \
    X(INT, canTurnHeadProp, 1) \
    X(INT, blockCameraOnCollision, 0) \
    X(FLOAT, cameraDistance, 0.0f) \
    X(INT, disableActionStateAutoUpdate, 0) \
    X(INT, ignoreClickPenetrate, 0) \
    X(INT, enableMovementWhenHurt, 0) \
    X(FLOAT, navigatePathSearchRange, 25.0f) \
    X(INT, navigateIgnoreHight, 0) \
    X(INT, navigateIgnoreTrough, 0) \
    X(INT, navigateMaxFinderCount, 1024) \
    X(FLOAT, navigateCollideEntityRange, 10.0f) \
    X(INT, disablePenetrate, 0) \
    X(FLOAT, bodyTurnSpeed, 20.0f) \
    X(FLOAT, bodyTurnMin, 50.0f) \
    X(FLOAT, bodyTurnMax, 75.0f) \
    X(FLOAT, headTurnSpeed, 40.0f) \
    X(INT, disableCollision, 0) \
    X(INT, forceUpdateRenderRotationYaw, 0) \
    X(INT, disableHurtAction, 0) \
    X(FLOAT, pushForce, 30.0f) \
    X(INT, actionTimeScaleUnified, 0) \
    X(FLOAT, brightnessScale, 1.0f) \
    X(FLOAT, headTextHeight, 0.0f) \
    X(INT, lockRotateBodyPitch, 1) \
    X(INT, lockRotateBodyYaw, 0) \
    X(INT, lockRotateBodyRoll, 1) \
    X(FLOAT, mass, 0.0f)

// The keys of the subtable "carConfig", all floats.
#define QUADRON_CAR_CONFIG_FIELDS(X) \
    X(FLOAT, traction, 5000.0f) \
    X(FLOAT, reverseTraction, 1000.0f) \
    X(FLOAT, brakingForce, 20000.0f) \
    X(FLOAT, mass, 1500.0f) \
    X(FLOAT, coefAirDrag, 4.5f) \
    X(FLOAT, coefRollingFriction, 0.03f) \
    X(FLOAT, minTurningRadius, 7.0f) \
    X(FLOAT, maxCentripetalForce, 35000.0f) \
    X(FLOAT, corneringStiffness, 0.04f) \
    X(FLOAT, maxCoefLateralFriction, 2.0f) \
    X(FLOAT, coefRestitution, 0.5f) \
    X(FLOAT, minBounceSpeed, 5.0f) \
    X(FLOAT, cameraDistance, 4.0f) \
    X(FLOAT, forceStopMinSpeed, 1.0f)

// The member type of each kind.
#define QUADRON_CONFIG_FIELD_TYPE_FLAG bool
// INT also carries the on/off values of the property list, such as hide or isStatic, which are
// written 0 or 1. That list has to stay with FLOAT and INT, because the code that walks the
// properties tells kinds apart by a single isFloat test and reads everything else as an integer. A
// new INT row in the middle of it moves the index of each later INT property, while the FLOAT ones
// keep theirs.
#define QUADRON_CONFIG_FIELD_TYPE_INT std::int32_t
// Single precision matters once a default reaches a script: 0.2f arrives in Lua's usual double
// numbers as about 0.200000003, so a script comparing it with 0.2 for equality gets false. Every
// row of the car list is of this kind. In the property list, a FLOAT row added at the end leaves
// the existing indices alone, whereas one put near the top shifts the FLOAT properties after it.
#define QUADRON_CONFIG_FIELD_TYPE_FLOAT float
// The member owns its text, while EntityConfig::writeDefaultKeys maps TEXT to const char* and
// pushes the literal directly. The default of a TEXT row therefore has to work for both: a plain
// string literal does, an expression that yields a ZEPH::String does not. A further kind would
// need a type line here, and, if used in the entity's own list, a matching type in
// writeDefaultKeys and an overload of pushConfigDefault for it.
#define QUADRON_CONFIG_FIELD_TYPE_TEXT ZEPH::String
// Pastes the kind onto the type prefix, so X(FLOAT, stepHeight, 0.6f) becomes float stepHeight =
// 0.6f; with the default as the member's initializer. A misspelt kind pastes into a name that does
// not exist and stops the build. The semicolon belongs to the macro, which is why rows follow each
// other without separators. A default must not contain a bare comma, as in {1, 2}, because the
// preprocessor would take it for a further argument. Renaming a key here renames both the member
// and the Lua key, so existing configuration tables must change with it.
#define QUADRON_DECLARE_CONFIG_FIELD(kind, key, value) QUADRON_CONFIG_FIELD_TYPE_##kind key = value;
