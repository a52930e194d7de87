/*
 * Checks weapons against a config the fixture sets to fire rate 0.1 s, reload time 1 s, speed 50,
 * accuracy 0 and twelve rounds, with game time taken from the game's totalTime. CanFire decides
 * from the hold state, the time since the last shot, the magazine and any running reload. Fire
 * spawns a projectile owned by the weapon's holder and spends a round. Spread and
 * DrawFireSoundIndex are driven with the game's Random functions. Further tests cover per-kind
 * sound names, config values read at each call, and the idle and fire animation takes.
 */
#include "WorldFixture.h"

#include "Projectile.h"
#include "Random.h"
#include "Weapon_AR.h"
#include "Weapon_Pistol.h"

#include <BraxEngine/Model.h>
#include <BraxEngine/ModelLibrary.h>

#include <glm/geometric.hpp>

#include <cmath>
#include <set>
#include <string>

namespace
{
    class WeaponTest : public WorldFixture
    {
    protected:
        void SetUp() override
        {
            WorldFixture::SetUp();
            GameConfig& config = this->game->config;
            config.pistolBaseFireRate = 0.1f;
            config.pistolBaseReloadSpeed = 1.0f;
            config.pistolBaseVelocity = 50.0f;
            config.pistolBaseAccuracy = 0.0f;
            config.pistolBaseMagazineSize = 12;
        }
    };

    // Angle in degrees between two directions. The cosine is clamped to [-1, 1] because rounding
    // can push it just outside, where acos returns NaN.
    float Degrees(const glm::vec3& a, const glm::vec3& b)
    {
        float c = glm::dot(glm::normalize(a), glm::normalize(b));
        return glm::degrees(std::acos(std::fmin(1.0f, std::fmax(-1.0f, c))));
    }
}

TEST_F(WeaponTest, CanFireFollowsTheFireRateTheMagazineAndTheReload)
{
    struct Case
    {
        const char* name;
        bool held;
        double now;
        double lastFire;
        int magazine;
        double reloadStart;
        bool expected;
    };
    // Fire rate 0.1, reload time 1.
    const Case cases[] = {
        {"idle", true, 10.0, 0.0, 5, 0.0, true},
        {"held within the fire rate", true, 10.0625, 10.0, 5, 0.0, false},
        {"held past the fire rate", true, 10.125, 10.0, 5, 0.0, true},
        {"click within the fire rate", false, 10.01, 10.0, 5, 0.0, true},
        {"empty magazine", false, 10.0, 0.0, 0, 0.0, false},
        {"negative magazine", false, 10.0, 0.0, -1, 0.0, false},
        {"one round", true, 10.0, 0.0, 1, 0.0, true},
        {"reload running", false, 10.5, 0.0, 5, 10.0, false},
        {"reload just started", true, 10.0, 0.0, 5, 10.0, false},
        {"reload time reached exactly", false, 11.0, 0.0, 5, 10.0, false},
        {"reload over, start still set", false, 11.01, 0.0, 5, 10.0, true},
        {"game time before the last shot", true, 5.0, 10.0, 5, 0.0, false},
    };
    // Each case writes the game time and the pistol's state directly, then asks. A held trigger
    // must wait the fire rate (0.0625 s is too soon, 0.125 s is enough), while a click ignores it.
    // Zero or negative rounds never fire. A reload started at 10 blocks firing until the time
    // passes 11, with 11.0 itself still blocked. A game time before the last shot blocks a held
    // trigger.
    Weapon_Pistol pistol(&this->world->player, &this->game->config);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        this->game->totalTime = c.now;
        pistol.lastFireTime = c.lastFire;
        pistol.magazine = c.magazine;
        pistol.reloadStartTime = c.reloadStart;
        EXPECT_EQ(c.expected, pistol.CanFire(c.held));
    }
}

TEST_F(WeaponTest, HeldFireIsSpacedByTheFireRateInGameTime)
{
    Weapon_Pistol pistol(&this->world->player, &this->game->config);
    pistol.magazine = 1000;
    int shots = 0;
    double lastShot = -1.0;
    // A frame of 1/60 s: shots every 7th frame (0.1166 s), the first at once.
    for (int frame = 0; frame < 120; ++frame)
    {
        this->game->totalTime = 1.0 + frame / 60.0;
        if (pistol.CanFire(true))
        {
            if (lastShot >= 0.0)
            {
                EXPECT_GE(this->game->totalTime - lastShot, 0.1);
            }
            pistol.Fire(glm::vec3(0, 100, 0), glm::vec3(0, 0, -1));
            lastShot = this->game->totalTime;
            ++shots;
        }
    }
    // Firing on frames 0, 7, 14, ..., 119 gives 18 shots in 120 frames, each spending one of the
    // 1000 rounds.
    EXPECT_EQ(18, shots);
    EXPECT_EQ(1000 - shots, pistol.magazine);
}

TEST_F(WeaponTest, FireSpawnsTheOwnersProjectileAndSpendsARound)
{
    this->game->config.pistolBaseDamage = 77.0f;
    this->game->totalTime = 4.5;
    Weapon_Pistol pistol(&this->world->player, &this->game->config);
    pistol.magazine = 3;
    // Fired at totalTime 4.5, so lastFireTime becomes 4.5; the projectile starts at the given
    // position.
    pistol.Fire(glm::vec3(1, 100, 2), glm::vec3(0, 0, -1));
    std::vector<Projectile*> shots = ObjectsInScene<Projectile>();
    ASSERT_EQ(1u, shots.size());
    EXPECT_EQ(glm::vec3(1, 100, 2), shots[0]->GetPosition());
    // Accuracy 0: exactly along the direction, at the configured speed.
    EXPECT_EQ(glm::vec3(0, 0, -50), shots[0]->GetVelocity());
    EXPECT_EQ(&this->world->player, shots[0]->shooter);
    // The damage of a shot is the world's, not the weapon's.
    EXPECT_EQ(10.0f, shots[0]->damage);
    EXPECT_EQ(2, pistol.magazine);
    EXPECT_EQ(4.5, pistol.lastFireTime);
    // Steps up to 10 s of scene time, five times the shot's 2 s life, so the projectile removes
    // itself before the test ends.
    for (int step = 0; step < 200 && !ObjectsInScene<Projectile>().empty(); ++step)
        Step(0.05);
}

TEST_F(WeaponTest, SpreadTurnsAboutTheWorldAxesWithinTheAccuracy)
{
    struct Case
    {
        const char* name;
        glm::vec3 direction;
        float accuracy;
    };
    const Case cases[] = {
        {"along x, wide", {1, 0, 0}, 30.0f},
        {"along -z, narrow", {0, 0, -1}, 5.0f},
        {"along -z, wide", {0, 0, -1}, 25.0f},
        {"no spread", {0.3f, -0.4f, 0.866f}, 0.0f},
    };
    // Alpha and beta are drawn in degrees from [-accuracy, accuracy), with one seed carried
    // through all cases.
    std::int32_t seed = 99;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (int shot = 0; shot < 500; ++shot)
        {
            float alpha = RandomRange(seed, -c.accuracy, c.accuracy);
            float beta = RandomRange(seed, -c.accuracy, c.accuracy);
            glm::vec3 d = Weapon::Spread(c.direction, alpha, beta);
            // Spread only turns the direction, so the length ratio stays 1.
            EXPECT_NEAR(1.0f, glm::length(d) / glm::length(c.direction), 1e-5f);
            if (c.accuracy == 0.0f)
                EXPECT_EQ(c.direction, d);
            else if (c.direction.x == 1.0f)
                EXPECT_NEAR(0.0f, d.y, 1e-6f); // about x changes nothing; about y stays level
            else
            {
                // Up or down by at most the accuracy, sideways by at most the accuracy.
                float up = glm::degrees(std::asin(d.y));
                // side is the sideways angle from -z, measured in the horizontal plane, and up is
                // the angle above it.
                float side = glm::degrees(std::atan2(d.x, -d.z));
                EXPECT_LE(std::fabs(up), c.accuracy + 1e-3f);
                EXPECT_LE(std::fabs(side), c.accuracy + 1e-3f);
            }
        }
    }
    // Fixes the axis and sign of alpha: 10 degrees tips (0, 0, -1) down to (0, -sin 10°, -cos 10°)
    // = (0, -0.17365, -0.98481), within 0.01 degrees.
    EXPECT_LT(Degrees(Weapon::Spread(glm::vec3(0, 0, -1), 10.0f, 0.0f), glm::vec3(0, -0.17365f, -0.98481f)), 0.01f);
}

TEST_F(WeaponTest, FireSoundIndexIsAlwaysZeroOneOrTwo)
{
    // States whose next draw is the largest value below 1, and ones near 0.
    const std::int32_t states[] = {0, 1, -1, 12345, 2147483647, -2147483647 - 1, 1043618065, -1043618066};
    // Across 2000 draws from each of eight starting states, all three indices must appear and none
    // outside 0..2.
    std::set<int> seen;
    for (std::int32_t state : states)
    {
        std::int32_t seed = state;
        for (int draw = 0; draw < 2000; ++draw)
        {
            int index = Weapon::DrawFireSoundIndex(seed);
            ASSERT_GE(index, 0);
            ASSERT_LE(index, 2);
            seen.insert(index);
        }
    }
    EXPECT_EQ(3u, seen.size());
    // A draw just below 1 is the last sound, never past it.
    std::int32_t top = 0;
    // Searches the first 100000 states from INT32_MIN for one whose next draw is the largest float
    // below 1. top stays 0 if none is found, and 0 cannot be a found state since every searched
    // state is negative, so the check below runs only on a real find.
    for (std::int32_t state = -2147483647 - 1; state < -2147483647 + 100000; ++state)
    {
        std::int32_t probe = state;
        if (Random(probe) == std::nextafter(1.0f, 0.0f))
        {
            top = state;
            break;
        }
    }
    std::int32_t seed = top;
    if (top != 0)
    {
        // The top draw still maps to index 2, the last of the three sounds.
        EXPECT_EQ(2, Weapon::DrawFireSoundIndex(seed));
    }
}

TEST_F(WeaponTest, KindsNameTheirSoundsAndReadTheirValuesAtEveryCall)
{
    Weapon_Pistol pistol(&this->world->player, &this->game->config);
    Weapon_AR rifle(&this->world->player, &this->game->config);
    EXPECT_EQ(HoldableItem::Kind_Pistol, pistol.kind);
    EXPECT_EQ(HoldableItem::Kind_AR, rifle.kind);
    EXPECT_TRUE(pistol.IsWeapon());
    // A Flashlight is a holdable item but not a weapon.
    EXPECT_FALSE(Flashlight(&this->world->player).IsWeapon());
    EXPECT_STREQ("sounds/pistol01.wav", Weapon_Pistol::fireSounds[0]);
    EXPECT_STREQ("sounds/pistol02.wav", Weapon_Pistol::fireSounds[1]);
    EXPECT_STREQ("sounds/pistol03.wav", Weapon_Pistol::fireSounds[2]);
    EXPECT_STREQ("sounds/arfire.wav", Weapon_AR::fireSounds[0]);
    EXPECT_STREQ("sounds/arfire02.wav", Weapon_AR::fireSounds[1]);
    EXPECT_STREQ("sounds/arfire03.wav", Weapon_AR::fireSounds[2]);
    EXPECT_STREQ("sounds/pistol-reload.wav", Weapon_Pistol::reloadSound);
    EXPECT_STREQ("sounds/ar-reload.wav", Weapon_AR::reloadSound);

    struct Case
    {
        int configured;
        int expected;
    };
    // A negative configured magazine size reads as 0, while 30 and 0 pass through unchanged.
    const Case sizes[] = {{30, 30}, {0, 0}, {-5, 0}};
    for (const Case& c : sizes)
    {
        this->game->config.arBaseMagazineSize = c.configured;
        EXPECT_EQ(c.expected, rifle.GetMagazineSize()) << c.configured;
    }
    // These values are set after the rifle was built and still show, so the getters read the
    // config at each call.
    this->game->config.arBaseFireRate = 0.08f;
    this->game->config.arBaseReloadSpeed = 2.5f;
    EXPECT_EQ(0.08f, rifle.GetFireRate());
    EXPECT_EQ(2.5f, rifle.GetReloadTime());

    // A plain Weapon of the pistol kind matches the configured fire rate, speed and reload time,
    // while its accuracy of 10 and magazine of 10 differ from the configured 0 and 12.
    Weapon plain(&this->world->player, HoldableItem::Kind_Pistol, &this->game->config);
    EXPECT_EQ(0.1f, plain.GetFireRate());
    EXPECT_EQ(50.0f, plain.GetVelocity());
    EXPECT_EQ(10.0f, plain.GetAccuracy());
    EXPECT_EQ(10, plain.GetMagazineSize());
    EXPECT_EQ(1.0f, plain.GetReloadTime());
}

TEST_F(WeaponTest, EquipPlaysTheIdleTakeLoopingAndFiringPlaysTheFireTakeOnceThenIdle)
{
    // The test owns the loaded model and deletes it at the end. It needs at least four key frames
    // for the two-key idle and fire takes below.
    BraxEngine::Model* model = BraxEngine::ModelLibrary::LoadFromFile("models/pistol-with-hand.dae");
    ASSERT_NE(nullptr, model);
    ASSERT_GE(model->animation.keyFrames.count, 4u);
    GameConfig& config = this->game->config;
    config.animationsPistolIdleStart = 0;
    config.animationsPistolIdleEnd = 1;
    config.animationsPistolFireStart = 2;
    config.animationsPistolFireEnd = 3;
    Weapon_Pistol pistol(&this->world->player, &config);

    // Equipping plays idle keys 0 and 1, with the loop starting at playback position 0.
    pistol.OnEquip(model);
    EXPECT_TRUE(model->animation.playing);
    EXPECT_EQ(0, model->animation.loopStart);
    ASSERT_EQ(2u, model->animation.playback.count);
    EXPECT_EQ(0u, model->animation.playback[0].keyFrameIndex);
    EXPECT_EQ(1u, model->animation.playback[1].keyFrameIndex);

    // Firing queues fire keys 2 and 3 ahead of idle keys 0 and 1. loopStart 2 is the playback
    // position where the idle keys begin, so the fire take plays once and the idle take repeats.
    pistol.PlayFireAnimation(model);
    EXPECT_EQ(2, model->animation.loopStart);
    ASSERT_EQ(4u, model->animation.playback.count);
    const std::uint32_t keys[] = {2, 3, 0, 1};
    for (std::uint32_t i = 0; i < 4; ++i)
        EXPECT_EQ(keys[i], model->animation.playback[i].keyFrameIndex) << i;

    // A negative key from a broken configuration starts at the first key.
    config.animationsPistolIdleStart = -4;
    // With start -4 and end 1, the take is still the two keys 0 and 1.
    pistol.OnEquip(model);
    ASSERT_EQ(2u, model->animation.playback.count);
    EXPECT_EQ(0u, model->animation.playback[0].keyFrameIndex);

    // Without a model there is nothing to play.
    pistol.OnEquip(nullptr);
    // The test checks only that both calls return when given a null model.
    pistol.PlayFireAnimation(nullptr);
    delete model;
}
