/*
 * Builds Signature Version 4 values with OpenSSL digests. Headers, path and query are first
 * brought to one canonical text; its SHA-256 goes into a string to sign with the time and scope,
 * and that string is signed with a key derived from the secret, date, region and service. SignV4
 * puts the result in an Authorization value, PresignV4 in a query. SigV4ChunkSigner starts from a
 * SignV4 signature and carries the last signature from call to call, so its chunks must be signed
 * in sending order.
 */
#include "platform/SigV4Signer.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <map>

#include "engine/HexText.h"

namespace platform {

namespace {

using Digest = std::array<unsigned char, 32>;

std::string Hex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        text.push_back(kDigits[data[i] >> 4]);
        text.push_back(kDigits[data[i] & 0x0f]);
    }
    return text;
}

// Keys and data go by length, since a raw digest used as a key may hold zero bytes. SHA-256 fills
// the 32 bytes of the Digest exactly, so the returned length is not needed.
Digest Hmac(std::string_view key, std::string_view data) {
    Digest out{};
    unsigned int length = 0;
    HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()),
         reinterpret_cast<const unsigned char*>(data.data()), data.size(), out.data(), &length);
    return out;
}

// A view and not a copy: the digest must outlive its use.
std::string_view AsText(const Digest& digest) {
    return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

// %XX sequences become their byte; a "%" not followed by two hex digits stays as it is.
// `plusIsSpace` for query text, where a "+" stands for a blank.
std::string UriDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%41" becomes "A", while a final "%4" is copied as
        // it stands.
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = engine::HexDigitValue(text[i + 1]);
            const int low = engine::HexDigitValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && text[i] == '+' ? ' ' : text[i]);
    }
    return out;
}

std::string CanonicalPath(std::string_view path) {
    if (path.empty())
        return "/";
    // Decoding first keeps existing escapes from being encoded twice: "/a%20b" stays "/a%20b" and
    // does not become "/a%2520b".
    return UriEncode(UriDecode(path, false), true);
}

std::string CanonicalQuery(std::string_view query) {
    std::vector<std::pair<std::string, std::string>> parameters;
    std::size_t start = 0;
    while (start < query.size()) {
        // With no further "&" the end is the text's size, which puts start past it and ends the
        // loop.
        const std::size_t end = std::min(query.find('&', start), query.size());
        const std::string_view part = query.substr(start, end - start);
        if (!part.empty()) {
            const std::size_t equals = part.find('=');
            const std::string_view name = part.substr(0, equals);
            const std::string_view value =
                equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
            parameters.emplace_back(UriEncode(UriDecode(name, true), false),
                                    UriEncode(UriDecode(value, true), false));
        }
        start = end + 1;
    }
    // Sorting follows the encoded text, so it must come after the encoding. "b=2&a=3&acl&a=1"
    // gives "a=1&a=3&acl=&b=2"; a name without "=" still gets one.
    std::sort(parameters.begin(), parameters.end());
    std::string out;
    for (const auto& [name, value] : parameters) {
        if (!out.empty())
            out += '&';
        out += name + "=" + value;
    }
    return out;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string TrimAndFold(std::string_view value) {
    std::string out;
    for (char c : value) {
        if (IsBlank(c)) {
            // A blank is dropped while out is empty and added at most once between words, so at
            // most one is left to remove at the end.
            if (!out.empty() && out.back() != ' ')
                out.push_back(' ');
        } else {
            out.push_back(c);
        }
    }
    if (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

struct CanonicalHeaders {
    std::string lines;    // "name:value\n" each
    std::string signed_;  // "name;name"
};

// Sorted by lower-case name; repeated names keep their order of appearance.
CanonicalHeaders Canonicalise(const std::vector<std::pair<std::string, std::string>>& given) {
    // The map merges names that differ only in case and returns them in byte order, so both
    // outputs list the same names in the same order. "X-A: 1", "Host: h" and "x-a: 2" give the
    // lines "host:h" and "x-a:1,2" and the list "host;x-a".
    std::map<std::string, std::string> headers;
    for (const auto& [name, value] : given) {
        std::string& joined = headers[Lower(name)];
        if (!joined.empty())
            joined += ',';
        joined += TrimAndFold(value);
    }
    CanonicalHeaders out;
    for (const auto& [name, value] : headers) {
        out.lines += name + ":" + value + "\n";
        if (!out.signed_.empty())
            out.signed_ += ';';
        out.signed_ += name;
    }
    return out;
}

// For "20150830T123600Z", "us-east-1" and "s3" this is "20150830/us-east-1/s3/aws4_request".
// SigningKey must get the same three values, or the signature will not match the scope sent with
// it.
std::string Scope(std::string_view amzDate, std::string_view region, std::string_view service) {
    return std::string(amzDate.substr(0, 8)) + "/" + std::string(region) + "/" +
           std::string(service) + "/aws4_request";
}

// Each raw digest is the key of the next HMAC, so the order of the steps is fixed. No request data
// enters, which lets SigV4ChunkSigner derive the key once for all its chunks.
Digest SigningKey(const SigV4Credentials& credentials, std::string_view amzDate,
                  std::string_view region, std::string_view service) {
    const Digest dateKey = Hmac("AWS4" + credentials.secretAccessKey, amzDate.substr(0, 8));
    const Digest regionKey = Hmac(AsText(dateKey), region);
    const Digest serviceKey = Hmac(AsText(regionKey), service);
    return Hmac(AsText(serviceKey), "aws4_request");
}

std::string HexOf(const Digest& digest) {
    return Hex(digest.data(), digest.size());
}

}  // namespace

// Region, service and amzDate must be those the seed was signed with, because the chunk strings
// repeat them and the first chunk chains to the seed's signature.
SigV4ChunkSigner::SigV4ChunkSigner(const SigV4Signature& seed, const SigV4Credentials& credentials,
                                   std::string_view region, std::string_view service,
                                   std::string_view amzDate)
    : amzDate_(amzDate), scope_(Scope(amzDate, region, service)), previous_(seed.signature) {
    const Digest key = SigningKey(credentials, amzDate, region, service);
    // Copies the bytes, since AsText only views the local key.
    signingKey_.assign(AsText(key));
}

// Call it once per chunk, and last with empty data for the closing chunk of size "0". A repeated
// call for the same data chains to the new signature and gives a different result.
SigV4ChunkSigner::Chunk SigV4ChunkSigner::Next(std::string_view data) {
    static const std::string kEmptyHash = Sha256Hex("");
    Chunk chunk;
    chunk.stringToSign = "AWS4-HMAC-SHA256-PAYLOAD\n" + amzDate_ + "\n" + scope_ + "\n" +
                         previous_ + "\n" + kEmptyHash + "\n" + Sha256Hex(data);
    chunk.signature = HexOf(Hmac(signingKey_, chunk.stringToSign));
    previous_ = chunk.signature;
    char size[32] = {};
    std::snprintf(size, sizeof size, "%zx", data.size());
    // Framing adds 85 bytes besides the size's hex digits, so 96 leaves room for 11 digits without
    // growing.
    chunk.framed.reserve(data.size() + 96);
    chunk.framed.append(size).append(";chunk-signature=").append(chunk.signature);
    chunk.framed.append("\r\n").append(data).append("\r\n");
    return chunk;
}

unsigned long long ChunkedBodyLength(unsigned long long decodedLength,
                                     unsigned long long chunkSize) {
    auto framed = [](unsigned long long size) {
        char hex[32] = {};
        const int digits = std::snprintf(hex, sizeof hex, "%llx", size);
        // hex size, ";chunk-signature=", 64 hex digits, CRLF, data, CRLF
        return static_cast<unsigned long long>(digits) + 17 + 64 + 2 + size + 2;
    };
    // Avoids dividing by zero below; the result is then the closing chunk alone, 86 bytes.
    if (chunkSize == 0)
        return framed(0);
    const unsigned long long full = decodedLength / chunkSize;
    const unsigned long long rest = decodedLength % chunkSize;
    // For 66560 bytes in chunks of 65536, the full chunk takes 65626, the remaining 1024 bytes
    // take 1112 and the closing chunk 86, together 66824.
    return full * framed(chunkSize) + (rest > 0 ? framed(rest) : 0) + framed(0);
}

SigV4Presigned PresignV4(const SigV4Request& request, const SigV4Credentials& credentials,
                         std::string_view region, std::string_view service,
                         std::string_view amzDate, long long expiresSeconds) {
    const CanonicalHeaders headers = Canonicalise(request.headers);
    const std::string scope = Scope(amzDate, region, service);
    std::string query = request.query;
    // CanonicalQuery decodes and encodes these values again and arrives at the same text. The
    // slashes in the credential's scope become %2F.
    auto add = [&query](std::string_view name, std::string_view value) {
        if (!query.empty())
            query += '&';
        query += UriEncode(name, false) + "=" + UriEncode(value, false);
    };
    add("X-Amz-Algorithm", "AWS4-HMAC-SHA256");
    add("X-Amz-Credential", credentials.accessKeyId + "/" + scope);
    add("X-Amz-Date", amzDate);
    add("X-Amz-Expires", std::to_string(expiresSeconds));
    if (!credentials.sessionToken.empty())
        add("X-Amz-Security-Token", credentials.sessionToken);
    add("X-Amz-SignedHeaders", headers.signed_);

    SigV4Presigned out;
    // Every header line ends in a newline already, so the extra one makes the blank line that
    // separates the headers from the list of signed names.
    out.canonicalRequest = request.method + "\n" + CanonicalPath(request.path) + "\n" +
                           CanonicalQuery(query) + "\n" + headers.lines + "\n" + headers.signed_ +
                           "\n" + request.payloadHash;
    out.stringToSign = "AWS4-HMAC-SHA256\n" + std::string(amzDate) + "\n" + scope + "\n" +
                       Sha256Hex(out.canonicalRequest);
    out.signature =
        HexOf(Hmac(AsText(SigningKey(credentials, amzDate, region, service)), out.stringToSign));
    // The signature joins last, as it cannot be part of the text it signs. This query keeps the
    // order of adding; only the canonical copy is sorted.
    out.query = query + "&X-Amz-Signature=" + out.signature;
    return out;
}

std::string Sha256Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

std::string Md5Hex(std::string_view data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.data(), data.size(), digest, &length, EVP_md5(), nullptr);
    return Hex(digest, length);
}

std::string UriEncode(std::string_view text, bool keepSlash) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // A plain char may be negative, which isalnum does not accept and which would give a wrong
        // index into kDigits.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) != 0 || c == '-' || c == '.' || c == '_' || c == '~' ||
            (keepSlash && c == '/')) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kDigits[byte >> 4]);
            out.push_back(kDigits[byte & 0x0f]);
        }
    }
    return out;
}

std::string AmzDate(long long secondsSinceEpoch) {
    const std::time_t time = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm utc{};
    // gmtime_r fills the local struct and not a shared buffer, so calls on several threads do not
    // overwrite each other.
    gmtime_r(&time, &utc);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

std::vector<std::string> HeaderLines(
    const std::vector<std::pair<std::string, std::string>>& headers,
    std::string_view authorization) {
    std::vector<std::string> lines;
    lines.reserve(headers.size() + 1);
    // Names and values go out as given; the canonical forms serve the signature only.
    for (const auto& [name, value] : headers)
        lines.push_back(name + ": " + value);
    if (!authorization.empty())
        lines.push_back("Authorization: " + std::string(authorization));
    return lines;
}

// The session token is not read here: with temporary credentials the caller must put it among the
// request's headers. The payload hash is also taken as given, which is how a marker such as
// kStreamingPayload gets signed.
SigV4Signature SignV4(const SigV4Request& request, const SigV4Credentials& credentials,
                      std::string_view region, std::string_view service, std::string_view amzDate) {
    const CanonicalHeaders headers = Canonicalise(request.headers);
    SigV4Signature out;
    out.canonicalRequest = request.method + "\n" + CanonicalPath(request.path) + "\n" +
                           CanonicalQuery(request.query) + "\n" + headers.lines + "\n" +
                           headers.signed_ + "\n" + request.payloadHash;
    const std::string scope = Scope(amzDate, region, service);
    out.stringToSign = "AWS4-HMAC-SHA256\n" + std::string(amzDate) + "\n" + scope + "\n" +
                       Sha256Hex(out.canonicalRequest);
    // The temporary key that AsText views lives until the end of this full expression, long enough
    // for Hmac to read it.
    out.signature =
        HexOf(Hmac(AsText(SigningKey(credentials, amzDate, region, service)), out.stringToSign));
    out.authorization = "AWS4-HMAC-SHA256 Credential=" + credentials.accessKeyId + "/" + scope +
                        ", SignedHeaders=" + headers.signed_ + ", Signature=" + out.signature;
    return out;
}

}  // namespace platform
