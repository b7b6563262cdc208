/*
 * Reads event, task and snapshot records from JSON, writes them back and validates them. Tests
 * fill a record or read it, compare its exact JSON, then remove or spoil a field and compare the
 * whole failure text. A nested record puts its own "validation failure list:" line under that of
 * its holder, so the number of these lines shows how deep a failure lies.
 */
#include "models/event.hpp"

#include <gtest/gtest.h>

#include "models/snapshot.hpp"
#include "models/task.hpp"
#include "support/records.hpp"

namespace models {
namespace {

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;
using testing_support::ReadFailure;

// The keys are out of written order, the time has six fraction digits, and the metadata mixes
// unsorted keys, a null and the number 2.50, so a round trip shows what is normalised and what is
// kept.
constexpr const char* kEvent = R"({"eventID":"e1","action":"create","level":"info",
  "message":"created","resource":"pvm-instance","time":"2019-05-01T12:00:00.000000Z",
  "timestamp":1556712000000,"user":{"userID":"u1","email":"a@b.c"},
  "metadata":{"z":[1,2.50],"a":{"y":null,"x":"1"}}})";

TEST(EventTest, ReadAndWrittenBackWithSortedMetadata) {
  Event e = Read<Event>(kEvent);
  EXPECT_EQ(e.Timestamp, 1556712000000);
  // Metadata keys are sorted at both levels, a before z and x before y, while 2.50 keeps its last
  // zero and the null stays. The time goes from .000000Z to .000Z.
  EXPECT_EQ(Json(e),
            R"({"action":"create","eventID":"e1","level":"info","message":"created",)"
            R"("metadata":{"a":{"x":"1","y":null},"z":[1,2.50]},"resource":"pvm-instance",)"
            R"("time":"2019-05-01T12:00:00.000Z","timestamp":1556712000000,)"
            R"("user":{"email":"a@b.c","userID":"u1"}})");
  EXPECT_EQ(Check(e), "valid");
}

TEST(EventTest, Failures) {
  Event e = Read<Event>(kEvent);
  e.Time.reset();
  // A required field without a value is written as null, unlike metadata further down, which
  // disappears from the JSON once reset.
  EXPECT_NE(Json(e).find(R"("time":null)"), std::string::npos);
  EXPECT_EQ(Check(e), "validation failure list:\ntime in body is required");

  e = Read<Event>(kEvent);
  // The choices are compared with case, so Info does not pass for info.
  e.Level = "Info";
  EXPECT_EQ(Check(e),
            "validation failure list:\nlevel in body should be one of [notice info warning error]");

  e = Read<Event>(kEvent);
  e.User->UserID.reset();
  EXPECT_EQ(Check(e),
            "validation failure list:\nvalidation failure list:\nuserID in body is required");

  e = Read<Event>(kEvent);
  e.Metadata.reset();
  EXPECT_EQ(Json(e).find("metadata"), std::string::npos);

  EXPECT_EQ(ReadFailure<Event>(R"({"timestamp":1.5})"),
            "json: cannot unmarshal number 1.5 into Go struct field Event.timestamp of type int64");
}

TEST(EventsTest, ListPresence) {
  EXPECT_EQ(Check(Read<Events>(R"({"events":[]})")), "valid");
  EXPECT_EQ(Check(Read<Events>("{}")), "validation failure list:\nevents in body is required");
  // The null entry adds no failure and kEvent is valid, so the six failures belong to the third
  // entry, which has just its eventID. Neither user nor metadata is asked for.
  Events two = Read<Events>(std::string(R"({"events":[null,)") + kEvent + R"(,{"eventID":"x"}]})");
  EXPECT_EQ(Check(two),
            "validation failure list:\nvalidation failure list:\naction in body is required\n"
            "level in body is required\nmessage in body is required\n"
            "resource in body is required\ntime in body is required\n"
            "timestamp in body is required");
}

TEST(TaskTest, EightFailuresWithOnlyTheId) {
  Task t;
  t.TaskID = "t1";
  // Validation gathers the failures instead of stopping at the first one, and lists them in the
  // order in which the keys are written.
  EXPECT_EQ(Check(t),
            "validation failure list:\ncloudInstanceID in body is required\n"
            "componentID in body is required\ncomponentType in body is required\n"
            "creationDate in body is required\nlastUpdateDate in body is required\n"
            "operation in body is required\nstatus in body is required\n"
            "statusDetail in body is required");
  EXPECT_EQ(Json(t), R"({"cloudInstanceID":null,"componentID":null,"componentType":null,)"
                     R"("creationDate":null,"lastUpdateDate":null,"operation":null,"status":null,)"
                     R"("statusDetail":null,"taskID":"t1"})");
  EXPECT_EQ(Check(TaskReference{}),
            "validation failure list:\nhref in body is required\ntaskID in body is required");
}

TEST(SnapshotTest, DatesAndVolumeMap) {
  Snapshot s;
  s.Name = "s";
  s.WvmInstanceID = "i";
  s.SnapshotID = "sn";
  // Valid without dates, because an unset date here is not absent but stands at year 1, as the
  // JSON below shows. An unset volumeSnapshots passes too.
  EXPECT_EQ(Check(s), "valid");
  // The written order belongs to the record and is not strictly alphabetical: wvmInstanceID comes
  // before snapshotID. Expected texts therefore cannot be made by sorting the keys.
  EXPECT_EQ(
      Json(s),
      R"({"creationDate":"0001-01-01T00:00:00.000Z","lastUpdateDate":"0001-01-01T00:00:00.000Z",)"
      R"("name":"s","wvmInstanceID":"i","snapshotID":"sn","volumeSnapshots":null})");
  // An empty map is written as {}, an unset one as null.
  s.VolumeSnapshots = TextMap{};
  EXPECT_NE(Json(s).find(R"("volumeSnapshots":{})"), std::string::npos);
  s.VolumeSnapshots = TextMap{{"vol-b", "snap-2"}, {"vol-a", "snap-1"}};
  EXPECT_NE(Json(s).find(R"("volumeSnapshots":{"vol-a":"snap-1","vol-b":"snap-2"})"),
            std::string::npos);

  Snapshots list =
      Read<Snapshots>(R"({"snapshots":[{"name":"s","wvmInstanceID":"i","snapshotID":"sn",)"
                      R"("creationDate":"2019-05-01T12:00:00Z","status":"available",)"
                      R"("volumeSnapshots":{"v2":"x","v1":"y"}}]})");
  EXPECT_EQ(Json(list),
            R"({"snapshots":[{"creationDate":"2019-05-01T12:00:00.000Z",)"
            R"("lastUpdateDate":"0001-01-01T00:00:00.000Z","name":"s","wvmInstanceID":"i",)"
            R"("snapshotID":"sn","status":"available","volumeSnapshots":{"v1":"y","v2":"x"}}]})");
  EXPECT_EQ(Check(list), "valid");
  EXPECT_EQ(Check(Read<Snapshots>("{}")),
            "validation failure list:\nsnapshots in body is required");
}

TEST(SnapshotTest, RequestBodies) {
  SnapshotCreate c;
  c.Name = "nightly";
  EXPECT_EQ(Json(c), R"({"name":"nightly","volumeIDs":null})");
  EXPECT_EQ(Check(c), "validation failure list:\nvolumeIDs in body is required");
  // An empty list counts as given: it turns null into [] and satisfies the required check that
  // failed just above.
  c.VolumeIDs = TextList{};
  EXPECT_EQ(Json(c), R"({"name":"nightly","volumeIDs":[]})");
  EXPECT_EQ(Check(c), "valid");
  EXPECT_EQ(Check(SnapshotCreateResponse{}),
            "validation failure list:\nsnapshotID in body is required\n"
            "statusUrl in body is required");
  EXPECT_EQ(Json(SnapshotUpdate{}), "{}");
  EXPECT_EQ(Check(SnapshotUpdate{}), "valid");
}

}  // namespace
}  // namespace models
