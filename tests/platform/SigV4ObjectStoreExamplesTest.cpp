#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/SigV4Signer.h"

using platform::ChunkedBodyLength;
using platform::PresignV4;
using platform::SignV4;
using platform::SigV4ChunkSigner;
using platform::SigV4Credentials;
using platform::SigV4Request;

// The object store's published signing examples (header, chunked upload, presigned address):
// the example key pair, the bucket "examplebucket", 24 May 2013 at midnight, us-east-1.
namespace {

const SigV4Credentials kExampleKey{"AKIAIOSFODNN7EXAMPLE",
                                   "wJalrXUtnFEMI/K7MDENG/bPxRfiCYEXAMPLEKEY", ""};
constexpr const char* kDate = "20130524T000000Z";
constexpr const char* kEmptyHash =
    "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";

TEST(SigV4ObjectStoreExamplesTest, HeaderSignedGetOfAnObject) {
    SigV4Request request;
    request.method = "GET";
    request.path = "/test.txt";
    request.headers = {{"Host", "examplebucket.s3.amazonaws.com"},
                       {"Range", "bytes=0-9"},
                       {"x-amz-content-sha256", kEmptyHash},
                       {"x-amz-date", kDate}};
    request.payloadHash = kEmptyHash;
    const auto signature = SignV4(request, kExampleKey, "us-east-1", "s3", kDate);
    EXPECT_EQ(signature.canonicalRequest,
              std::string("GET\n/test.txt\n\nhost:examplebucket.s3.amazonaws.com\n"
                          "range:bytes=0-9\nx-amz-content-sha256:") +
                  kEmptyHash + "\nx-amz-date:20130524T000000Z\n\n" +
                  "host;range;x-amz-content-sha256;x-amz-date\n" + kEmptyHash);
    EXPECT_EQ(signature.stringToSign,
              "AWS4-HMAC-SHA256\n20130524T000000Z\n20130524/us-east-1/s3/aws4_request\n"
              "7344ae5b7ee6c3e7e6b0fe0640412a37625d1fbfff95c48bbb2dc43964946972");
    EXPECT_EQ(signature.signature,
              "f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
    EXPECT_EQ(signature.authorization,
              "AWS4-HMAC-SHA256 Credential=AKIAIOSFODNN7EXAMPLE/20130524/us-east-1/s3/"
              "aws4_request, SignedHeaders=host;range;x-amz-content-sha256;x-amz-date, "
              "Signature=f0e8bdb87c964420e857bd35b5d6ed310bd44f0170aba48dd91039c6036bdb41");
}

// 66560 bytes of "a" in chunks of 64 KiB: the seed, two data chunks and the final empty one,
// each signature chained to the one before.
TEST(SigV4ObjectStoreExamplesTest, ChunkedUploadSignsTheSeedAndEveryChunk) {
    const std::string payload(66560, 'a');
    ASSERT_EQ(ChunkedBodyLength(payload.size(), 65536), 66824u);

    SigV4Request request;
    request.method = "PUT";
    request.path = "/examplebucket/chunkObject.txt";
    request.headers = {{"Host", "s3.amazonaws.com"},
                       {"x-amz-date", kDate},
                       {"x-amz-storage-class", "REDUCED_REDUNDANCY"},
                       {"x-amz-content-sha256", std::string(platform::kStreamingPayload)},
                       {"Content-Encoding", "aws-chunked"},
                       {"x-amz-decoded-content-length", "66560"},
                       {"Content-Length", "66824"}};
    request.payloadHash = platform::kStreamingPayload;
    const auto seed = SignV4(request, kExampleKey, "us-east-1", "s3", kDate);
    EXPECT_EQ(seed.canonicalRequest,
              "PUT\n/examplebucket/chunkObject.txt\n\ncontent-encoding:aws-chunked\n"
              "content-length:66824\nhost:s3.amazonaws.com\n"
              "x-amz-content-sha256:STREAMING-AWS4-HMAC-SHA256-PAYLOAD\n"
              "x-amz-date:20130524T000000Z\nx-amz-decoded-content-length:66560\n"
              "x-amz-storage-class:REDUCED_REDUNDANCY\n\n"
              "content-encoding;content-length;host;x-amz-content-sha256;x-amz-date;"
              "x-amz-decoded-content-length;x-amz-storage-class\n"
              "STREAMING-AWS4-HMAC-SHA256-PAYLOAD");
    EXPECT_EQ(seed.signature, "4f232c4386841ef735655705268965c44a0e4690baa4adea153f7db9fa80a0a9");

    SigV4ChunkSigner chunks(seed, kExampleKey, "us-east-1", "s3", kDate);
    const auto first = chunks.Next(std::string_view(payload).substr(0, 65536));
    EXPECT_EQ(first.stringToSign, std::string("AWS4-HMAC-SHA256-PAYLOAD\n20130524T000000Z\n"
                                              "20130524/us-east-1/s3/aws4_request\n") +
                                      seed.signature + "\n" + kEmptyHash + "\n" +
                                      platform::Sha256Hex(std::string(65536, 'a')));
    EXPECT_EQ(first.signature, "ad80c730a21e5b8d04586a2213dd63b9a0e99e0e2307b0ade35a65485a288648");
    EXPECT_EQ(first.framed.substr(0, 88),
              "10000;chunk-signature="
              "ad80c730a21e5b8d04586a2213dd63b9a0e99e0e2307b0ade35a65485a288648\r\n");
    const auto second = chunks.Next(std::string_view(payload).substr(65536));
    EXPECT_EQ(second.signature, "0055627c9e194cb4542bae2aa5492e3c1575bbb81b612b7d234b86a503ef5497");
    const auto last = chunks.Next("");
    EXPECT_EQ(last.signature, "b6c6ea8a5354eaf15b3cb7646744f4275b71ea724fed81ceb9323e279d449df9");
    EXPECT_EQ(last.framed, "0;chunk-signature=" + last.signature + "\r\n\r\n");
    EXPECT_EQ(first.framed.size() + second.framed.size() + last.framed.size(), 66824u);
}

TEST(SigV4ObjectStoreExamplesTest, PresignedAddressOfAnObject) {
    SigV4Request request;
    request.method = "GET";
    request.path = "/test.txt";
    request.headers = {{"Host", "examplebucket.s3.amazonaws.com"}};
    request.payloadHash = platform::kUnsignedPayload;
    const auto presigned = PresignV4(request, kExampleKey, "us-east-1", "s3", kDate, 86400);
    const std::string query =
        "X-Amz-Algorithm=AWS4-HMAC-SHA256&X-Amz-Credential=AKIAIOSFODNN7EXAMPLE%2F20130524%2F"
        "us-east-1%2Fs3%2Faws4_request&X-Amz-Date=20130524T000000Z&X-Amz-Expires=86400&"
        "X-Amz-SignedHeaders=host";
    EXPECT_EQ(presigned.canonicalRequest,
              "GET\n/test.txt\n" + query +
                  "\nhost:examplebucket.s3.amazonaws.com\n\nhost\nUNSIGNED-PAYLOAD");
    EXPECT_EQ(presigned.stringToSign,
              "AWS4-HMAC-SHA256\n20130524T000000Z\n20130524/us-east-1/s3/aws4_request\n"
              "3bfa292879f6447bbcda7001decf97f4a54dc650c8942174ae0a9121cf58ad04");
    EXPECT_EQ(presigned.signature,
              "aeeed9bbccd4d02ee5c0109b86d86835f995330da4c265957d157751f604d404");
    EXPECT_EQ(presigned.query, query + "&X-Amz-Signature=" + presigned.signature);
}

TEST(SigV4ObjectStoreExamplesTest, ChunkedBodyLengths) {
    struct Case {
        unsigned long long decoded;
        unsigned long long expected;
    };
    // hex size + 17 + 64 + 2 + size + 2 per chunk, and 86 for the final empty one.
    const std::vector<Case> cases = {
        {0, 86},
        {1, 1 + 85 + 1 + 86},
        {65536, 5 + 85 + 65536 + 86},
        {68244, (5 + 85 + 65536) + (3 + 85 + 2708) + 86},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decoded);
        EXPECT_EQ(ChunkedBodyLength(c.decoded, 65536), c.expected);
    }
}

// A presigned address of temporary credentials carries the session token among the signed
// parameters.
TEST(SigV4ObjectStoreExamplesTest, PresignedAddressCarriesTheSessionToken) {
    SigV4Request request;
    request.method = "GET";
    request.path = "/a b.txt";
    request.headers = {{"Host", "h"}};
    request.payloadHash = platform::kUnsignedPayload;
    const SigV4Credentials temporary{"AKID", "secret", "tok/en+="};
    const auto presigned = PresignV4(request, temporary, "us-west-2", "s3", kDate, 172800);
    EXPECT_NE(presigned.query.find("X-Amz-Security-Token=tok%2Fen%2B%3D&"), std::string::npos);
    EXPECT_NE(presigned.query.find("X-Amz-Expires=172800"), std::string::npos);
    EXPECT_NE(presigned.canonicalRequest.find("\n/a%20b.txt\n"), std::string::npos);
}

}  // namespace
