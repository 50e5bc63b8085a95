#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "disc_filesystems/engine/localTime.h"

namespace {

SystemTime at(int year, int month, int day, int hour, int minute, int second = 0, int milliseconds = 0) {
    SystemTime time;
    time.year = static_cast<uint16_t>(year);
    time.month = static_cast<uint16_t>(month);
    time.day = static_cast<uint16_t>(day);
    time.hour = static_cast<uint16_t>(hour);
    time.minute = static_cast<uint16_t>(minute);
    time.second = static_cast<uint16_t>(second);
    time.milliseconds = static_cast<uint16_t>(milliseconds);
    return time;
}

SystemTime rule(int month, int dayOfWeek, int occurrence, int hour, int minute = 0) {
    SystemTime time = at(0, month, occurrence, hour, minute);
    time.dayOfWeek = static_cast<uint16_t>(dayOfWeek);
    return time;
}

int sign(int value) {
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(CompareWithTransitionRuleTest, PlacesDatesAroundTheTransitionOfTheirYear) {
    const SystemTime lastSundayOfMarch = rule(3, 0, 5, 2);
    const SystemTime secondSundayOfMarch = rule(3, 0, 2, 2);
    const SystemTime lastThursdayOfFebruary = rule(2, 4, 5, 0);
    const SystemTime fourthSundayOfJune = rule(6, 0, 4, 12);
    const struct {
        const char* label;
        SystemTime date;
        SystemTime rule;
        int expected;
    } cases[] = {
        {"EuropeJustBefore", at(2024, 3, 31, 1, 59, 59, 999), lastSundayOfMarch, -1},
        {"EuropeAtIt", at(2024, 3, 31, 2, 0), lastSundayOfMarch, 0},
        {"EuropeJustAfter", at(2024, 3, 31, 2, 0, 0, 1), lastSundayOfMarch, 1},
        {"EuropeDayBefore", at(2024, 3, 30, 23, 0), lastSundayOfMarch, -1},
        {"Europe2025IsThe30th", at(2025, 3, 30, 2, 0), lastSundayOfMarch, 0},
        {"Europe2025The31stIsAfter", at(2025, 3, 31, 0, 0), lastSundayOfMarch, 1},
        {"LaterMonthDecidesByMonth", at(2024, 4, 1, 0, 0), lastSundayOfMarch, 1},
        {"EarlierMonthDecidesByMonth", at(2024, 2, 29, 23, 59), lastSundayOfMarch, -1},
        {"UsSecondSunday", at(2024, 3, 10, 2, 0), secondSundayOfMarch, 0},
        {"UsSecondSundayBefore", at(2024, 3, 10, 1, 59), secondSundayOfMarch, -1},
        {"UsThirdSundayAfter", at(2024, 3, 17, 0, 0), secondSundayOfMarch, 1},
        {"LeapYearLastThursday", at(2024, 2, 29, 0, 0), lastThursdayOfFebruary, 0},
        {"CommonYearLastThursday", at(2023, 2, 23, 0, 0), lastThursdayOfFebruary, 0},
        {"CommonYearAfterIt", at(2023, 2, 28, 0, 0), lastThursdayOfFebruary, 1},
        {"FourthIsNotLast", at(2024, 6, 23, 12, 0), fourthSundayOfJune, 0},
        {"LastSundayOfJuneIsAfterTheFourth", at(2024, 6, 30, 12, 0), fourthSundayOfJune, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sign(compareWithTransitionRule(c.date, c.rule)), c.expected) << c.label;
}

constexpr int64_t kSecondsTo1970 = 11644473600;
constexpr int64_t kNanoseconds = 1000000000;

int64_t utcNanoseconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // Present-day times pass the signed range: the bits are an unsigned count.
    return static_cast<int64_t>(static_cast<uint64_t>(timegm(&tm) + kSecondsTo1970) * kNanoseconds);
}

// Runs with TZ set to one zone and puts the process's zone back afterwards.
class LocalTimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ"))
            m_previous = tz;
    }
    void TearDown() override {
        if (m_previous)
            setenv("TZ", m_previous->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    void useZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

private:
    std::optional<std::string> m_previous;
};

struct Instant {
    const char* zone;
    int year, month, day, hour, minute, second;
    int32_t flag;
    int64_t offsetSeconds;  // local - UTC
};

constexpr int64_t kHour = 3600;

TEST_F(LocalTimeTest, InstantsAroundTheTransitions) {
    const Instant cases[] = {
        {"UTC", 2024, 7, 1, 12, 0, 0, 0, 0},
        {"UTC", 2024, 7, 1, 12, 0, 0, 1, 0},
        {"Europe/Berlin", 2024, 3, 31, 0, 59, 59, 0, kHour},
        {"Europe/Berlin", 2024, 3, 31, 1, 0, 0, 0, 2 * kHour},
        {"Europe/Berlin", 2024, 10, 27, 0, 59, 59, 0, 2 * kHour},
        {"Europe/Berlin", 2024, 10, 27, 1, 0, 0, 0, kHour},
        {"Europe/Berlin", 2024, 3, 31, 0, 59, 59, 1, kHour},
        {"Europe/Berlin", 2024, 3, 31, 1, 0, 0, 1, 2 * kHour},
        {"Europe/Berlin", 2024, 10, 27, 0, 59, 59, 1, 2 * kHour},
        {"Europe/Berlin", 2024, 10, 27, 1, 0, 0, 1, kHour},
        {"Europe/Berlin", 2024, 1, 15, 12, 0, 0, 1, kHour},
        {"Europe/Berlin", 1893, 4, 11, 0, 0, 0, 1, 2 * kHour},
        {"Europe/Berlin", 2100, 7, 1, 12, 0, 0, 0, 2 * kHour},
        {"Europe/Berlin", 2180, 12, 1, 12, 0, 0, 1, kHour},
        // Germany kept no daylight time in 1975: the date's own rules say so,
        // this year's rules do not.
        {"Europe/Berlin", 1975, 7, 1, 12, 0, 0, 0, kHour},
        {"Europe/Berlin", 1975, 7, 1, 12, 0, 0, 1, 2 * kHour},
        {"America/New_York", 2024, 3, 10, 6, 59, 59, 0, -5 * kHour},
        {"America/New_York", 2024, 3, 10, 7, 0, 0, 0, -4 * kHour},
        {"America/New_York", 2024, 11, 3, 5, 59, 59, 0, -4 * kHour},
        {"America/New_York", 2024, 11, 3, 6, 0, 0, 0, -5 * kHour},
        {"America/New_York", 2024, 3, 10, 6, 59, 59, 1, -5 * kHour},
        {"America/New_York", 2024, 3, 10, 7, 0, 0, 1, -4 * kHour},
        {"America/New_York", 2024, 11, 3, 5, 59, 59, 1, -4 * kHour},
        {"America/New_York", 2024, 11, 3, 6, 0, 0, 1, -5 * kHour},
        {"EST5EDT,M3.2.0,M11.1.0", 2024, 3, 10, 7, 0, 0, 0, -4 * kHour},
        {"EST5EDT,M3.2.0,M11.1.0", 2024, 3, 10, 6, 59, 59, 1, -5 * kHour},
        {"EST5EDT,M3.2.0,M11.1.0", 2024, 3, 10, 7, 0, 0, 1, -4 * kHour},
        {"EST5EDT,M3.2.0,M11.1.0", 2024, 11, 3, 6, 0, 0, 1, -5 * kHour},
        // Half-hour daylight time in the southern hemisphere: daylight time
        // spans the turn of the year.
        {"Australia/Lord_Howe", 2024, 4, 6, 14, 59, 59, 0, 11 * kHour},
        {"Australia/Lord_Howe", 2024, 4, 6, 15, 0, 0, 0, 10 * kHour + 1800},
        {"Australia/Lord_Howe", 2024, 10, 5, 15, 29, 59, 0, 10 * kHour + 1800},
        {"Australia/Lord_Howe", 2024, 10, 5, 15, 30, 0, 0, 11 * kHour},
        {"Australia/Lord_Howe", 2024, 4, 6, 14, 59, 59, 1, 11 * kHour},
        {"Australia/Lord_Howe", 2024, 4, 6, 15, 0, 0, 1, 10 * kHour + 1800},
        {"Australia/Lord_Howe", 2024, 10, 5, 15, 29, 59, 1, 10 * kHour + 1800},
        {"Australia/Lord_Howe", 2024, 10, 5, 15, 30, 0, 1, 11 * kHour},
        {"Australia/Lord_Howe", 2024, 1, 1, 0, 0, 0, 1, 11 * kHour},
        {"Australia/Lord_Howe", 2024, 7, 1, 0, 0, 0, 1, 10 * kHour + 1800},
        // A zone without daylight time answers its plain offset.
        {"Asia/Kolkata", 2024, 7, 1, 0, 0, 0, 1, 5 * kHour + 1800},
        {"<+0530>-5:30", 2024, 1, 1, 0, 0, 0, 1, 5 * kHour + 1800},
    };
    for (const Instant& c : cases) {
        useZone(c.zone);
        const int64_t utc = utcNanoseconds(c.year, c.month, c.day, c.hour, c.minute, c.second);
        const auto difference = static_cast<int64_t>(static_cast<uint64_t>(utcToLocalNanoseconds(utc, c.flag)) -
                                                     static_cast<uint64_t>(utc));
        EXPECT_EQ(difference / kNanoseconds, c.offsetSeconds)
            << c.zone << " " << c.year << "-" << c.month << "-" << c.day << " " << c.hour << ":" << c.minute << ":"
            << c.second << " flag " << c.flag;
    }
}

TEST_F(LocalTimeTest, KeepsTheSubSecondPartAndReachesBackTo1601) {
    useZone("Europe/Berlin");
    const auto utc = static_cast<int64_t>(static_cast<uint64_t>(utcNanoseconds(2024, 7, 1, 12, 0, 0)) + 123456789);
    const auto local = static_cast<int64_t>(static_cast<uint64_t>(utc) + 2 * kHour * kNanoseconds);
    EXPECT_EQ(utcToLocalNanoseconds(utc, 0), local);
    EXPECT_EQ(utcToLocalNanoseconds(utc, 1), local);
    const int64_t early = utcNanoseconds(1601, 1, 1, 0, 0, 0) + 1;
    EXPECT_EQ(early, 1);
    const int64_t converted = utcToLocalNanoseconds(early, 1);
    EXPECT_EQ(converted - early, kHour * kNanoseconds);
}

}  // namespace
