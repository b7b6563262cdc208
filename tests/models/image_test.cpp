/*
 * Compares the exact JSON and the validation text of the image records: bodies for creating and
 * exporting an image, a full reply and a listing. An optional field can be unset or set to an
 * empty value, and the tests pin, record by record, whether either is written, left out or
 * refused.
 */
#include "models/image.hpp"

#include <gtest/gtest.h>

#include "support/records.hpp"

namespace models {
namespace {

using testing_support::Check;
using testing_support::Json;
using testing_support::Read;

TEST(CreateImageTest, BodiesForBothSources) {
  CreateImage copy;
  copy.ImageID = "7.2-catalog";
  copy.Source = "root-project";
  // Fields that were not set are left out of the body, so two keys remain.
  EXPECT_EQ(Json(copy), R"({"imageID":"7.2-catalog","source":"root-project"})");
  EXPECT_EQ(Check(copy), "valid");

  CreateImage import;
  import.ImageName = "my-image";
  import.ImagePath = "https://s3.us-south.example.com/bucket/img.ova.gz";
  import.OsType = "orvos";
  import.AccessKey = "ak";
  import.SecretKey = "";  // flag not given
  import.Source = "url";
  // SecretKey was set to an empty text and is left out just like a field that was not set. In
  // ExportImage an empty accessKey is written instead.
  EXPECT_EQ(Json(import),
            R"({"accessKey":"ak","imageName":"my-image",)"
            R"("imagePath":"https://s3.us-south.example.com/bucket/img.ova.gz","osType":"orvos",)"
            R"("source":"url"})");
  EXPECT_EQ(Check(import), "valid");
  import.OsType = "windows";
  EXPECT_EQ(Check(import),
            "validation failure list:\nosType in body should be one of "
            "[tarnos orvos redhat sles]");
  import.OsType = "";
  // An empty osType counts as not given, so the list of choices that refused windows is not
  // applied to it.
  EXPECT_EQ(Check(import), "valid");

  CreateImage empty;
  // A required field is written as null when unset, while the optional ones leave no trace.
  EXPECT_EQ(Json(empty), R"({"source":null})");
  EXPECT_EQ(Check(empty), "validation failure list:\nsource in body is required");
}

TEST(ExportImageTest, RequiredTextsSetToEmpty) {
  ExportImage e;
  e.AccessKey = "";
  e.BucketName = "";
  // The required check asks for presence, not content: both empty texts are written and pass,
  // while the unset region and secretKey are left out.
  EXPECT_EQ(Json(e), R"({"accessKey":"","bucketName":""})");
  EXPECT_EQ(Check(e), "valid");
  EXPECT_EQ(Check(ExportImage{}),
            "validation failure list:\naccessKey in body is required\n"
            "bucketName in body is required");
  e.AccessKey = "ak";
  e.BucketName = "backups";
  e.Region = "us-east";
  e.SecretKey = "sk";
  EXPECT_EQ(Json(e),
            R"({"accessKey":"ak","bucketName":"backups","region":"us-east","secretKey":"sk"})");
}

// Keys are out of written order, at the top level and inside specifications, and the dates come
// with and without a fraction.
constexpr const char* kImage = R"({"imageID":"i-1","name":"orvos-7.4","size":32.5,
  "creationDate":"2019-05-01T12:00:00Z","lastUpdateDate":"2019-05-02T12:00:00.001Z",
  "description":"base image","state":"active","storageType":"tier3",
  "specifications":{"architecture":"ppc64","endianness":"big","operatingSystem":"orvos",
                    "imageType":"stock","diskFormat":"raw","containerFormat":"bare",
                    "hypervisorType":"phyp"},
  "taskref":{"href":"/t/1","taskID":"1"},
  "volumes":[{"bootable":true,"name":"root","size":32.5}],
  "servers":["s1","s2"]})";

TEST(ImageTest, ReplyReadAndWrittenBack) {
  Image img = Read<Image>(kImage);
  // Keys return in the records' own order and the dates get three fraction digits: 12:00:00Z
  // becomes 12:00:00.000Z, while .001Z stays as it is.
  EXPECT_EQ(Json(img),
            R"({"creationDate":"2019-05-01T12:00:00.000Z","description":"base image",)"
            R"("imageID":"i-1","lastUpdateDate":"2019-05-02T12:00:00.001Z","name":"orvos-7.4",)"
            R"("servers":["s1","s2"],"size":32.5,"specifications":{"architecture":"ppc64",)"
            R"("containerFormat":"bare","diskFormat":"raw","endianness":"big",)"
            R"("hypervisorType":"phyp","imageType":"stock","operatingSystem":"orvos"},)"
            R"("state":"active","storageType":"tier3","taskref":{"href":"/t/1","taskID":"1"},)"
            R"("volumes":[{"bootable":true,"name":"root","size":32.5}]})");
  EXPECT_EQ(Check(img), "valid");

  // std::in_place makes an entry that holds an empty ImageVolume, rather than an entry that holds
  // no record.
  img.Volumes->emplace_back(std::in_place);
  img.Taskref->TaskID.reset();
  // Under the outer line come two nested lists, first that of taskref, then that of the new
  // volume. The root volume is complete and adds nothing.
  EXPECT_EQ(Check(img),
            "validation failure list:\nvalidation failure list:\ntaskID in body is required\n"
            "validation failure list:\nbootable in body is required\nname in body is required\n"
            "size in body is required");
}

TEST(ImageTest, AbsentListsAndNestedRecords) {
  Image img = Read<Image>(R"({"imageID":"i"})");
  const std::string json = Json(img);
  // Absent lists are written as null, but absent nested records are left out, as the last two
  // checks show.
  EXPECT_NE(json.find(R"("servers":null)"), std::string::npos);
  EXPECT_NE(json.find(R"("volumes":null)"), std::string::npos);
  EXPECT_EQ(json.find("specifications"), std::string::npos);
  EXPECT_EQ(json.find("taskref"), std::string::npos);
}

TEST(ImagesTest, ListingReadAndWrittenBack) {
  Images list = Read<Images>(
      R"({"images":[{"imageID":"i-1","name":"a","href":"/wcloud/v1/images/i-1",)"
      R"("creationDate":"2019-05-01T12:00:00Z","lastUpdateDate":"2019-05-01T12:00:00Z",)"
      R"("description":"","state":"active","storageType":"tier1","specifications":{}}]})");
  // The empty description and the empty specifications object were present in the text, so both
  // are written back.
  EXPECT_EQ(Json(list),
            R"({"images":[{"creationDate":"2019-05-01T12:00:00.000Z","description":"",)"
            R"("href":"/wcloud/v1/images/i-1","imageID":"i-1",)"
            R"("lastUpdateDate":"2019-05-01T12:00:00.000Z","name":"a","specifications":{},)"
            R"("state":"active","storageType":"tier1"}]})");
  EXPECT_EQ(Check(list), "valid");
  // Specifications passed above as {}, so it is the missing record that fails here, not its
  // missing contents.
  list.Images->at(0)->Specifications.reset();
  EXPECT_EQ(Check(list),
            "validation failure list:\nvalidation failure list:\n"
            "specifications in body is required");
  EXPECT_EQ(Check(Read<Images>(R"({"images":[]})")), "valid");
  EXPECT_EQ(Check(Read<Images>("{}")), "validation failure list:\nimages in body is required");
}

}  // namespace
}  // namespace models
