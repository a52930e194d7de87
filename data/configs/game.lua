-- Tuning values of the game. The game reads them at start-up and again on F5;
-- a table left out keeps the values it had, a value left out inside a table reads 0.

Game = {
    Display = {
        FOV = 90,
        Aspect = 1280 / 720,
        ZNear = 0.1,
        ZFar = 1000,
    },

    Player = {
        BaseWalkSpeed = 8,
        RotateSpeedX = 0.1,
        RotateSpeedY = 0.1,
        GlowStickLaunchVelocity = 40,
        BaseMaxHealth = 100,
        BaseMaxPistolRounds = 96,
        BaseMaxARRounds = 240,
        BaseMaxGlowSticks = 10,
    },

    -- The Lightling.
    Enemy1 = {
        BaseWalkSpeed = 4,
        BaseHealth = 100,
        AttackRange = 1.5,
        AttackRate = 1,
        AttackDelay = 0.5,
        AttackDamage = 10,
    },

    -- Not in play yet.
    Enemy2 = {
        BaseWalkSpeed = 4,
        BaseHealth = 100,
        AttackRange = 1.5,
        AttackRate = 1,
        AttackDelay = 0.5,
        AttackDamage = 10,
    },

    Pistol = {
        BaseFireRate = 0.1,
        BaseDamage = 10,
        BaseVelocity = 50,
        BaseAccuracy = 10,
        BaseRecoil = 1,
        BaseMagazineSize = 10,
        BaseReloadSpeed = 1,
    },

    AR = {
        BaseFireRate = 0.1,
        BaseDamage = 10,
        BaseVelocity = 50,
        BaseAccuracy = 10,
        BaseRecoil = 1,
        BaseMagazineSize = 30,
        BaseReloadSpeed = 1,
    },

    -- The level is dark but for the flashlight: it reaches across a room.
    Flashlight = {
        InnerAngle = 10,
        OuterAngle = 20,
        ConstantAttenuation = 1,
        LinearAttenuation = 0,
        QuadraticAttenuation = 0.015,
        ColourR = 1,
        ColourG = 1,
        ColourB = 1,
    },

    GlowStick = {
        ConstantAttenuation = 1,
        LinearAttenuation = 0,
        QuadraticAttenuation = 0.06,
        ColourR = 0.4,
        ColourG = 1,
        ColourB = 0.4,
        LifeTime = 20,
    },

    Pickups = {
        BaseHealthAmount = 25,
        BasePistolAmmoCount = 8,
        BaseARAmmoCount = 20,
    },

    -- Key-frame ranges of the models' animations: indices on each model's one
    -- timeline, where its takes follow one another in the order the model
    -- generator writes them (tools/models/game_models.py; each take starts in
    -- its model's rest pose).
    Animations = {
        Lightling = {
            WalkStart = 0,
            WalkEnd = 8,
            AttackStart = 9,
            AttackEnd = 12,
        },
        Pistol = {
            IdleStart = 0,
            IdleEnd = 2,
            FireStart = 3,
            FireEnd = 5,
        },
        AR = {
            IdleStart = 0,
            IdleEnd = 2,
            FireStart = 3,
            FireEnd = 5,
        },
        PowerSwitch = {
            IdleStart = 0,
            IdleEnd = 1,
            SwitchStart = 2,
            SwitchEnd = 4,
        },
    },

    -- Chances are percentages per room and pickup kind.
    LevelGen = {
        HealthPickupChance = 10,
        GlowStickPickupChance = 10,
        PistolAmmoPickupChance = 10,
        ARAmmoPickupChance = 10,
        PistolPickupChance = 1,
        ARPickupChance = 5,
        BaseMinEnemyCount = 8,
        BaseMaxEnemyCount = 12,
        -- 0 draws every level from the clock; another number replays the same
        -- levels in every game (the first level is this seed's, the next ones
        -- take the following seeds).
        Seed = 0,
    },
}
