#!/usr/bin/env python3
"""A loopback photo service for the services' tests: Picasa's account sign-in and data API, and
Flickr's signed REST calls and photo upload.

Listens on 127.0.0.1 only, on two ports of its own choosing: plain HTTP and HTTPS (with the
certificate and key given). When both listen it writes "HTTP HTTPS REFUSED" to DIR/ports,
REFUSED being a port that nobody listens on. Every request is appended to DIR/requests.log as
one line: METHOD TARGET STATUS VERDICT [NOTES], VERDICT being "ok" or why the request was
refused; an upload's note is image=LENGTH:MD5 of the image part.

It checks what the real service checks (the token, the required headers, the body's parts) and
refuses what the real one would refuse. Control requests (not logged), plain GETs:
  /_peer/fault?name=NAME[&seconds=S][&status=N]   the next service request meets the fault:
      reset       reads half the body, then resets the connection
      status      answers status N (default 500) with a small XML error body
      stall       reads the request, then sends nothing for S seconds (default 30); logs
                  "METHOD TARGET stalling" when it begins
      delay       reads the request and serves it after S seconds, unless the client has
                  closed its end by then (logged "client-gone"); logs "METHOD TARGET delaying"
      slowread    waits S seconds before it reads the body, then serves the request; logs
                  "METHOD TARGET slow-reading" when it begins
      malformed   200 with text that is not XML
      truncated   200 with an XML document cut off, its declared length longer than sent
      oversized   200 with an XML document of 17 MiB
      junk        200 with bytes of junk around the reply's XML
      marker      the reply with the GBK "error message" bytes inside its XML
  /_peer/albums?names=A|B|C[&blank=N]   the signed-in user's albums (names UTF-8,
      percent-encoded); the album at index N has an empty id
  /_peer/echo                 (any verb) answers <echo length=N md5=M/> for the body it read
  /_peer/stop                 ends the peer
Flickr (GET /services/rest/?method=..., POST /services/upload/) knows one application
(FLICKR_KEY, FLICKR_SECRET) and one user (FLICKR_NSID, signed in as FLICKR_TOKEN after the frob
FLICKR_FROB); the user's photo sets are the albums above. Every call's query keys must come in
the client's order, and its api_sig must be the MD5 of the secret and the sorted names and
values: a wrong key answers Flickr's error 100, a wrong signature 96, a wrong token 98, each as a
stat="fail" reply logged with the note "flickr-error-N".
Facebook (GET /restserver.php?method=..., POST /restserver.php for the photo upload) knows one
application (FB_KEY, FB_SECRET, FB_VERSION) and one user: the token call grants FB_TOKEN, whose
session is FB_SESSION_KEY with FB_SESSION_SECRET for FB_UID; the user's albums are the albums
above. The query must start with method and carry the others in the order of their names with
sig last; sig must be the MD5 of the sorted name=value pairs and the secret (the application's
for the token and session calls, the session's for the rest); the call ids of a session must
grow. A failure is Facebook's error_response, logged with the note "facebook-error-N": a wrong
key 101, a wrong signature 104, a session it did not grant 102, a call id that did not grow 103.
  /_peer/facebook?permission=0|1   whether the application holds photo_upload (1 at start)
  /_peer/sessions?expired=0|1      1: the sessions and tokens it granted have expired; Facebook
      refuses the session key (102), Flickr the token (98) until 0 (0 at start)
The fault "compact" sends the reply's XML without the white space between its elements.
It ends on its own after --lifetime seconds.
"""
import argparse
import hashlib
import http.server
import os
import re
import select
import socket
import ssl
import struct
import sys
import threading
import time
import urllib.parse
import xml.etree.ElementTree as ET

USERS = {"tester@example.com": "right p\u00e4ss&word"}
CAPTCHA_USERS = {"captcha@example.com"}
TOKEN = "DQAAAHoAAAB-peer-token_0123456789"
SOURCE = "Jjql-IqwzP-6.8"
ATOM = "/2005/Atom"
GPHOTO = "/photos/2007"
MRSS = "/mrss/"
BOUNDARY = b"END_OF_PART"
FLICKR_KEY = "9a0554259914a86fb9e7eb014e4e5d52"
FLICKR_SECRET = "000005fab4534d05"
FLICKR_FROB = "72157-peer-frob"
FLICKR_TOKEN = "72157-peer-token"
FLICKR_NSID = "12037949@N00"
# Each call's query keys in the order the client sends them (api_sig last).
FLICKR_CALLS = {
    "flickr.auth.getFrob": [],
    "flickr.auth.getToken": ["frob"],
    "flickr.auth.checkToken": ["auth_token"],
    "flickr.photosets.getList": ["auth_token", "user_id"],
    "flickr.photosets.create": ["auth_token", "title", "description", "primary_photo_id"],
    "flickr.photosets.addPhoto": ["auth_token", "photoset_id", "photo_id"],
}
FLICKR_BOUNDARY = b"tre2flickr"
FB_KEY = "b6e1b2e8c0aa4b5c9d3e0f4a7c2d9e11"
FB_SECRET = "4f1c0e9d8b7a6f5e"
FB_VERSION = "1.0"
FB_TOKEN = "3e4a1b9c0d2f-peer-token"
FB_SESSION_KEY = "2.peer-session_0123-600"
FB_SESSION_SECRET = "9fb0c2d4e6a8-secret"
FB_UID = "600123456"
# Each call's parameters besides method and sig, and which secret signs it.
FB_CALLS = {
    "facebook.auth.createToken": (["api_key", "v"], [], "app"),
    "facebook.auth.getSession": (["api_key", "auth_token", "v"], [], "app"),
    "facebook.Photos.getAlbums": (["api_key", "call_id", "session_key", "uid", "v"], [], "session"),
    "facebook.photos_createAlbum": (["api_key", "call_id", "name", "session_key", "v"], ["description", "location"],
                                    "session"),
    "facebook.users.hasAppPermission": (["api_key", "call_id", "ext_perm", "session_key", "v"], [], "session"),
    "facebook.photos.upload": (["api_key", "call_id", "session_key", "v"], ["aid", "caption"], "session"),
}
FB_BOUNDARY = b"nmd8zf"


class PeerState:
    def __init__(self, folder):
        self.folder = folder
        self.lock = threading.Lock()
        self.fault = None
        self.albums = []  # (id, title, summary, access)
        self.next_id = 1000
        self.fb_permission = True
        self.fb_call_id = 0
        self.busy = 0  # service requests being answered
        self.expired = False

    def log(self, line):
        with self.lock, open(os.path.join(self.folder, "requests.log"), "a", encoding="utf-8") as log:
            log.write(line + "\n")

    def take_fault(self):
        with self.lock:
            fault, self.fault = self.fault, None
            return fault


def xml_text(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def feed_xml(albums, host):
    entries = "".join(
        "<entry>\n <id>http://%s/data/entry/api/user/u/albumid/%s</id>\n"
        " <title type='text'>%s</title>\n <summary type='text'>%s</summary>\n"
        " <gphoto:id>%s</gphoto:id>\n <gphoto:access>%s</gphoto:access>\n"
        " <gphoto:timestamp>1230000000000</gphoto:timestamp>\n"
        " <media:group><media:keywords>k</media:keywords>"
        "<media:thumbnail url='http://%s/t/%s.jpg'/></media:group>\n</entry>\n"
        % (host, a[0], xml_text(a[1]), xml_text(a[2]), a[0], a[3], host, a[0])
        for a in albums)
    return ("<?xml version='1.0' encoding='UTF-8'?>\n"
            "<feed xmlns='http://www.w3.org/2005/Atom' xmlns:gphoto='http://schemas.google.com/photos/2007'"
            " xmlns:media='http://search.yahoo.com/mrss/'>\n" + entries + "</feed>\n").encode()


def flickr_signature(pairs):
    signed = FLICKR_SECRET + "".join(name + value for name, value in sorted(pairs))
    return hashlib.md5(signed.encode("utf-8")).hexdigest()


class FlickrFailure(Exception):
    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


def flickr_reply(payload):
    return ('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="ok">\n%s\n</rsp>\n' % payload).encode()


def flickr_check(pairs, signature, expired):
    """Raises Flickr's failure for a wrong key or signature, as the service does."""
    values = dict(pairs)
    if values.get("api_key") != FLICKR_KEY:
        raise FlickrFailure(100, "Invalid API Key (Key not found)")
    if signature != flickr_signature(pairs):
        raise FlickrFailure(96, "Invalid signature")
    if "auth_token" in values and (values["auth_token"] != FLICKR_TOKEN or expired):
        raise FlickrFailure(98, "Invalid auth token")


class FacebookFailure(Exception):
    def __init__(self, code, message):
        super().__init__(message)
        self.code = code
        self.message = message


def facebook_elements(fields, indent):
    """Pretty-printed elements, as the service sends them: white space before each one."""
    text = ""
    for name, value in fields:
        if isinstance(value, list):
            value = facebook_elements(value, indent + "  ") + "\n" + indent
        else:
            value = xml_text(value)
        text += "\n%s<%s>%s</%s>" % (indent, name, value, name)
    return text


def facebook_reply(root, fields):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<%s xmlns="http://api.facebook.com/1.0/">%s\n</%s>\n'
            % (root, facebook_elements(fields, "  "), root)).encode()


def facebook_album(album):
    return [("aid", album[0]), ("cover_pid", "0"), ("owner", FB_UID), ("name", album[1]),
            ("created", "1230000000"), ("modified", "1230000000"), ("description", album[2]),
            ("location", ""), ("link", "http://peer/album.php?aid=" + album[0]), ("size", "0")]


class Refusal(Exception):
    def __init__(self, status, reason, body=b""):
        super().__init__(reason)
        self.status, self.reason, self.body = status, reason, body


def form_data(body, boundary):
    """The fields (name, text) and the photo part (filename, header lines after the first,
    content) of a multipart/form-data body; refuses a body framed otherwise."""
    delimiter = b"--" + boundary
    tail = b"\r\n" + delimiter + b"--\r\n"
    if not body.startswith(delimiter + b"\r\n") or not body.endswith(tail):
        raise Refusal(400, "multipart-framing")
    parts = body[len(delimiter) + 2:-len(tail)].split(b"\r\n" + delimiter + b"\r\n")
    fields, photo = [], None
    for index, part in enumerate(parts):
        head, separator, content = part.partition(b"\r\n\r\n")
        lines = head.decode("utf-8", "replace").split("\r\n")
        if not separator or not lines[0].startswith('Content-Disposition: form-data; name="'):
            raise Refusal(400, "part-header")
        name = lines[0].split('"')[1]
        if name == "photo":
            if photo is not None or index != len(parts) - 1 or 'filename="' not in lines[0]:
                raise Refusal(400, "photo-part")
            photo = (lines[0].split('filename="')[1].rstrip('"'), lines[1:], content)
        elif len(lines) != 1:
            raise Refusal(400, "field-part")
        else:
            fields.append((name, content.decode("utf-8")))
    if photo is None or not photo[2]:
        raise Refusal(400, "no-photo")
    return fields, photo


def namespace_ends(element_tag, suffix):
    return element_tag.startswith("{") and element_tag[1:].split("}")[0].endswith(suffix)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    server_version = "PeerService/1.0"

    def log_message(self, *args):
        pass

    @property
    def state(self):
        return self.server.state

    def do_GET(self):
        self.serve("GET")

    def do_POST(self):
        self.serve("POST")

    def send(self, status, body, content_type="application/atom+xml; charset=UTF-8", length=None):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body) if length is None else length))
        self.end_headers()
        self.wfile.write(body)

    def read_body(self):
        lengths = set(self.headers.get_all("Content-Length") or [])
        if len(lengths) > 1:
            raise Refusal(400, "content-lengths-differ")
        length = int(lengths.pop()) if lengths else 0
        return self.rfile.read(length) if length else b""

    def control(self, path, query):
        if path == "/_peer/fault":
            with self.state.lock:
                self.state.fault = {k: v[0] for k, v in query.items()}
        elif path == "/_peer/albums":
            names = [n for n in query.get("names", [""])[0].split("|") if n]
            blank = int(query.get("blank", ["-1"])[0])
            with self.state.lock:
                self.state.albums = [("" if i == blank else str(2000 + i), n, "s", "public")
                                     for i, n in enumerate(names)]
        elif path == "/_peer/echo":
            body = self.read_body()
            return self.send(200, ("<echo length='%d' md5='%s'/>" % (len(body), hashlib.md5(body).hexdigest())).encode(),
                             "text/xml")
        elif path == "/_peer/facebook":
            with self.state.lock:
                self.state.fb_permission = query.get("permission", ["1"])[0] == "1"
        elif path == "/_peer/idle":
            with self.state.lock:
                busy = self.state.busy
            return self.send(200, ("<idle busy='%d'/>" % busy).encode(), "text/xml")
        elif path == "/_peer/sessions":
            with self.state.lock:
                self.state.expired = query.get("expired", ["0"])[0] == "1"
        elif path == "/_peer/stop":
            threading.Thread(target=self.server.stop_all, daemon=True).start()
        self.send(200, b"<ok/>", "text/xml")

    def serve(self, method):
        target = self.path
        parsed = urllib.parse.urlsplit(target)
        query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
        if parsed.path.startswith("/_peer/"):
            return self.control(parsed.path, query)
        with self.state.lock:
            self.state.busy += 1
        try:
            self.serve_service(method, target, parsed, query)
        finally:
            with self.state.lock:
                self.state.busy -= 1

    def client_gone(self, seconds):
        # An HTTP/1.0 client sends nothing after its request: its end reads as an empty receive.
        if not select.select([self.connection], [], [], seconds)[0]:
            return False
        try:
            return self.connection.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def serve_service(self, method, target, parsed, query):
        fault = self.state.take_fault()
        notes = ""
        try:
            if fault and fault.get("name") == "reset":
                length = int(self.headers.get("Content-Length", "0"))
                self.rfile.read(length // 2)
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                self.state.log("%s %s reset fault" % (method, target))
                self.close_connection = True
                self.connection.close()
                return
            seconds = float(fault.get("seconds", "30")) if fault else 0
            if fault and fault.get("name") == "slowread":
                self.state.log("%s %s slow-reading" % (method, target))
                time.sleep(seconds)
            body = self.read_body()
            if fault and fault.get("name") == "stall":
                self.state.log("%s %s stalling" % (method, target))
                # Until the time is up or the client gives up, so that no stall outlives its test.
                end = time.monotonic() + seconds
                while time.monotonic() < end and not self.client_gone(max(0.0, min(0.1, end - time.monotonic()))):
                    pass
                self.state.log("%s %s stall fault" % (method, target))
                return
            if fault and fault.get("name") == "delay":
                self.state.log("%s %s delaying" % (method, target))
                time.sleep(seconds)
                # An HTTP/1.0 client sends nothing after its request: anything to read is its end.
                if select.select([self.connection], [], [], 0)[0]:
                    self.state.log("%s %s client-gone" % (method, target))
                    self.close_connection = True
                    return
            status, reply, notes = self.route(method, parsed, query, body)
        except Refusal as refusal:
            self.state.log("%s %s %d %s" % (method, target, refusal.status, refusal.reason))
            return self.send(refusal.status, refusal.body or b"<errors><error>refused</error></errors>", "text/xml")
        if fault:
            status, reply = self.faulty(fault, status, reply)
            notes = (notes + " fault=" + fault["name"]).strip()
        self.state.log(("%s %s %d ok %s" % (method, target, status, notes)).rstrip())
        if fault and fault["name"] == "truncated":
            return self.send(status, reply, length=len(reply) * 2)
        self.send(status, reply)

    def faulty(self, fault, status, reply):
        name = fault["name"]
        if name == "status":
            return int(fault.get("status", "500")), b"<errors><error><code>failed</code></error></errors>"
        if name == "malformed":
            return 200, b"<html><body>Service is busy today</body><p></html>"
        if name == "truncated":
            return status, reply[: len(reply) // 2]
        if name == "oversized":
            pad = b"<entry><title>padding</title></entry>\n" * ((17 << 20) // 38)
            return 200, b"<feed xmlns='http://www.w3.org/2005/Atom'>" + pad + b"</feed>"
        if name == "junk":
            return status, b"\r\n\x00junk before\n" + reply + b"\njunk after"
        if name == "compact":
            return status, re.sub(rb">\s+<", b"><", reply)
        if name == "marker":
            return status, reply.replace(b">", b">\xB4\xED\xCE\xF3\xCF\xFB\xCF\xA2", 1)
        return status, reply

    # --- the service ---------------------------------------------------------------------------

    def route(self, method, parsed, query, body):
        path = parsed.path
        if path == "/accounts/ClientLogin" and method == "POST":
            return self.client_login(parsed, body)
        if path in ("/services/rest/", "/services/upload/"):
            try:
                if path == "/services/rest/" and method == "GET":
                    return self.flickr_rest(parsed, body)
                if path == "/services/upload/" and method == "POST":
                    return self.flickr_upload(body)
            except FlickrFailure as failure:
                reply = ('<?xml version="1.0" encoding="utf-8" ?>\n<rsp stat="fail">\n'
                         '<err code="%d" msg="%s" />\n</rsp>\n' % (failure.code, failure.message)).encode()
                return 200, reply, "flickr-error-%d" % failure.code
            raise Refusal(405, "method")
        if path == "/restserver.php":
            try:
                return self.facebook(method, parsed, body)
            except FacebookFailure as failure:
                reply = ('<?xml version="1.0" encoding="UTF-8"?>\n<error_response>\n  <error_code>%d</error_code>\n'
                         '  <error_msg>%s</error_msg>\n</error_response>\n' % (failure.code, failure.message)).encode()
                return 200, reply, "facebook-error-%d" % failure.code
        prefix = "/data/feed/api/user/"
        if not path.startswith(prefix):
            raise Refusal(404, "unknown-path")
        rest = urllib.parse.unquote(path[len(prefix):]).split("/")
        self.check_token()
        user = rest[0]
        if user not in USERS:
            raise Refusal(404, "unknown-user")
        if len(rest) == 1 and method == "GET":
            if body:
                raise Refusal(400, "body-on-get")
            return 200, feed_xml(self.state.albums, self.headers.get("Host", "peer")), "albums=%d" % len(
                self.state.albums)
        if len(rest) == 1 and method == "POST":
            return self.create_album(body)
        if len(rest) == 3 and rest[1] == "albumid" and method == "POST":
            return self.upload(rest[2], body)
        raise Refusal(404, "unknown-path")

    def client_login(self, parsed, body):
        if not self.server.secure:
            raise Refusal(403, "sign-in-over-plain-http")
        # The credentials travel in the form body only: a query lands in logs and caches.
        if parsed.query:
            raise Refusal(400, "query-on-sign-in")
        if self.headers.get("Content-type") != "application/x-www-form-urlencoded":
            raise Refusal(400, "content-type")
        try:
            form = body.decode("ascii")
        except UnicodeDecodeError:
            raise Refusal(400, "body-not-form")
        # The program's name goes as it stands, not form-encoded.
        if not form.endswith("&source=" + SOURCE):
            raise Refusal(400, "source-encoded")
        pairs = urllib.parse.parse_qsl(form, keep_blank_values=True)
        keys = [k for k, _ in pairs]
        if keys != ["accountType", "Email", "Passwd", "service", "source"]:
            raise Refusal(400, "body-keys " + ",".join(keys))
        values = dict(pairs)
        if values["accountType"] != "HOSTED_OR_GOOGLE" or values["service"] != "lh2" or values["source"] != SOURCE:
            raise Refusal(400, "body-values")
        user, password = values["Email"], values["Passwd"]
        if user in CAPTCHA_USERS:
            return 403, b"Url=http://peer/unlock\nError=CaptchaRequired\nCaptchaToken=x\n", "captcha"
        if USERS.get(user) != password:
            return 403, b"Error=BadAuthentication\n", "bad-password"
        return 200, ("SID=sid-Auth=wrong\nLSID=lsid\nAuth=%s\n" % TOKEN).encode(), "signed-in"

    def flickr_rest(self, parsed, body):
        if body:
            raise Refusal(400, "body-on-get")
        pairs = urllib.parse.parse_qsl(parsed.query, keep_blank_values=True)
        keys = [k for k, _ in pairs]
        method = dict(pairs).get("method", "")
        if method not in FLICKR_CALLS:
            raise FlickrFailure(112, "Method not found")
        if keys != ["method", "api_key"] + FLICKR_CALLS[method] + ["api_sig"]:
            raise Refusal(400, "query-keys " + ",".join(keys))
        signature = pairs.pop()[1]
        flickr_check(pairs, signature, self.state.expired)
        values = dict(pairs)
        auth = ("<auth><token>%s</token><perms>write</perms><user nsid=\"%s\" username=\"Peer &lt;b&gt;\" "
                "fullname=\"\" /></auth>" % (FLICKR_TOKEN, FLICKR_NSID))
        if method == "flickr.auth.getFrob":
            return 200, flickr_reply("<frob>%s</frob>" % FLICKR_FROB), "frob"
        if method == "flickr.auth.getToken":
            if values["frob"] != FLICKR_FROB:
                raise FlickrFailure(108, "Invalid frob")
            return 200, flickr_reply(auth), "token"
        if method == "flickr.auth.checkToken":
            return 200, flickr_reply(auth), "token-checked"
        if method == "flickr.photosets.getList":
            if values["user_id"] != FLICKR_NSID:
                raise FlickrFailure(1, "User not found")
            with self.state.lock:
                albums = list(self.state.albums)
            sets = "".join(
                '<photoset id="%s" primary="%d" secret="5e%d" server="8" farm="1" photos="1">'
                "<title>%s</title><description>%s</description></photoset>\n"
                % (xml_text(a[0]), 100 + i, i, xml_text(a[1]), xml_text(a[2])) for i, a in enumerate(albums))
            return 200, flickr_reply('<photosets cancreate="1">\n%s</photosets>' % sets), "sets=%d" % len(albums)
        if method == "flickr.photosets.create":
            with self.state.lock:
                set_id = str(self.state.next_id)
                self.state.next_id += 1
                self.state.albums.append((set_id, values["title"], values["description"], "public"))
            return 200, flickr_reply('<photoset id="%s" url="http://peer/sets/%s/" />' % (set_id, set_id)), (
                "set=%s primary=%s title=%s" % (set_id, values["primary_photo_id"],
                                                 urllib.parse.quote(values["title"])))
        with self.state.lock:
            known = values["photoset_id"] in [a[0] for a in self.state.albums]
        if not known:
            raise FlickrFailure(1, "Photoset not found")
        return 200, flickr_reply(""), "set=%s photo=%s" % (values["photoset_id"], values["photo_id"])

    def flickr_upload(self, body):
        if self.headers.get("Content-Type") != "multipart/form-data; boundary=tre2flickr":
            raise Refusal(400, "content-type")
        fields, (filename, header, content) = form_data(body, FLICKR_BOUNDARY)
        if len(header) != 1 or not header[0].startswith("Content-Type: image/"):
            raise Refusal(400, "photo-part")
        photo = (filename, header[0][len("Content-Type: "):], content)
        if [k for k, _ in fields][-1:] != ["api_sig"]:
            raise Refusal(400, "api-sig-not-last")
        signature = fields.pop()[1]
        flickr_check(fields, signature, self.state.expired)
        with self.state.lock:
            photo_id = str(self.state.next_id)
            self.state.next_id += 1
        return 200, flickr_reply("<photoid>%s</photoid>" % photo_id), "photo=%s name=%s type=%s image=%d:%s" % (
            photo_id, urllib.parse.quote(photo[0]), photo[1], len(photo[2]), hashlib.md5(photo[2]).hexdigest())

    def facebook(self, method, parsed, body):
        pairs = urllib.parse.parse_qsl(parsed.query, keep_blank_values=True)
        keys = [k for k, _ in pairs]
        values = dict(pairs)
        call = values.get("method", "")
        if call not in FB_CALLS or (call == "facebook.photos.upload") != (method == "POST"):
            raise FacebookFailure(3, "Unknown method")
        required, optional, secret_kind = FB_CALLS[call]
        given = sorted(k for k in keys if k not in ("method", "sig"))
        if keys[:1] != ["method"] or keys[-1:] != ["sig"] or keys[1:-1] != given or len(set(keys)) != len(keys):
            raise Refusal(400, "query-keys " + ",".join(keys))
        if not set(required) <= set(given) or not set(given) <= set(required) | set(optional):
            raise Refusal(400, "query-keys " + ",".join(keys))
        if any(values[k] == "" for k in given):
            raise Refusal(400, "empty-parameter")
        if values["api_key"] != FB_KEY:
            raise FacebookFailure(101, "Invalid API key")
        if values["v"] != FB_VERSION:
            raise FacebookFailure(12, "Unknown version")
        with self.state.lock:
            expired = self.state.expired
        if secret_kind == "session" and (values["session_key"] != FB_SESSION_KEY or expired):
            raise FacebookFailure(102, "Session key invalid or no longer valid")
        signed = [(k, v) for k, v in pairs if k != "sig"]
        secret = FB_SECRET if secret_kind == "app" else FB_SESSION_SECRET
        expected = hashlib.md5(("".join("%s=%s" % kv for kv in sorted(signed)) + secret).encode("utf-8")).hexdigest()
        if values["sig"] != expected:
            raise FacebookFailure(104, "Incorrect signature")
        if secret_kind == "session":
            call_id = int(values["call_id"]) if values["call_id"].isdigit() else 0
            with self.state.lock:
                grew = call_id > self.state.fb_call_id
                self.state.fb_call_id = max(call_id, self.state.fb_call_id)
            if not grew:
                raise FacebookFailure(103, "Invalid call_id")
        if call == "facebook.photos.upload":
            return self.facebook_upload(values, body)
        if body:
            raise Refusal(400, "body-on-get")
        if call == "facebook.auth.createToken":
            return 200, ('<?xml version="1.0" encoding="UTF-8"?>\n<auth_createToken_response>%s'
                         "</auth_createToken_response>\n" % FB_TOKEN).encode(), "fb-token"
        if call == "facebook.auth.getSession":
            if values["auth_token"] != FB_TOKEN:
                raise FacebookFailure(100, "Invalid parameter")
            return 200, facebook_reply("auth_getSession_response", [
                ("session_key", FB_SESSION_KEY), ("uid", FB_UID), ("expires", "0"), ("secret", FB_SESSION_SECRET)]), \
                "fb-session"
        if call == "facebook.Photos.getAlbums":
            if values["uid"] != FB_UID:
                raise FacebookFailure(120, "Invalid user id")
            with self.state.lock:
                albums = list(self.state.albums)
            return 200, facebook_reply("Photos_getAlbums_response", [
                ("album", facebook_album(a)) for a in albums]), "fb-albums=%d" % len(albums)
        if call == "facebook.photos_createAlbum":
            with self.state.lock:
                album = (str(self.state.next_id), values["name"], values.get("description", ""), "everyone")
                self.state.next_id += 1
                self.state.albums.append(album)
            return 200, facebook_reply("photos_createAlbum_response", facebook_album(album)), \
                "fb-album=%s name=%s" % (album[0], urllib.parse.quote(album[1]))
        with self.state.lock:
            granted = self.state.fb_permission or values["ext_perm"] != "photo_upload"
        return 200, ('<?xml version="1.0" encoding="UTF-8"?>\n<users_hasAppPermission_response>%d'
                     "</users_hasAppPermission_response>\n" % granted).encode(), "fb-permission=%d" % granted

    def facebook_upload(self, values, body):
        if self.headers.get("Content-Type") != 'multipart/form-data; boundary="nmd8zf"':
            raise Refusal(400, "content-type")
        fields, (filename, header, content) = form_data(body, FB_BOUNDARY)
        if header != ["Content-Type: image/jpg"]:
            raise Refusal(400, "photo-part")
        photo = (filename, content)
        # The body's fields say what the signed query says, in the service's order.
        order = ["method", "v", "api_key", "session_key", "call_id", "aid", "caption", "sig"]
        expected = [(k, values[k]) for k in order if k in values]
        if fields != expected:
            raise Refusal(400, "fields-differ-from-query")
        aid = values.get("aid", "")
        with self.state.lock:
            known = aid == "" or aid in [a[0] for a in self.state.albums]
            pid = str(self.state.next_id)
            self.state.next_id += 1
        if not known:
            raise FacebookFailure(120, "Invalid album id")
        return 200, facebook_reply("photos_upload_response", [
            ("pid", pid), ("aid", aid or "default"), ("owner", FB_UID)]), "fb-photo=%s aid=%s name=%s image=%d:%s" % (
            pid, aid or "-", urllib.parse.quote(photo[0]), len(photo[1]), hashlib.md5(photo[1]).hexdigest())

    def check_token(self):
        values = self.headers.get_all("Authorization") or []
        if values != ["GoogleLogin auth=" + TOKEN]:
            raise Refusal(403, "token", b"<errors><error>Token invalid</error></errors>")

    def create_album(self, body):
        if self.headers.get("Content-Type") != "application/atom+xml":
            raise Refusal(400, "content-type")
        try:
            entry = ET.fromstring(body)
        except ET.ParseError:
            raise Refusal(400, "entry-not-xml")
        if not (entry.tag.endswith("}entry") and namespace_ends(entry.tag, ATOM)):
            raise Refusal(400, "entry-root")
        fields = {}
        for child in entry.iter():
            local = child.tag.split("}")[-1]
            fields[local] = (child.text or "", child.tag, child.attrib)
        for name, space in (("title", ATOM), ("summary", ATOM), ("location", GPHOTO), ("access", GPHOTO),
                            ("commentingEnabled", GPHOTO), ("timestamp", GPHOTO), ("keywords", MRSS),
                            ("category", ATOM)):
            if name not in fields or not namespace_ends(fields[name][1], space):
                raise Refusal(400, "entry-field " + name)
        if fields["access"][0] not in ("private", "public", "all", ""):
            raise Refusal(400, "entry-access")
        if fields["commentingEnabled"][0] not in ("true", "false"):
            raise Refusal(400, "entry-commenting")
        category = fields["category"][2]
        if not (category.get("scheme", "").endswith("/g/2005#kind")
                and category.get("term", "").endswith("/photos/2007#album")):
            raise Refusal(400, "entry-category")
        if not fields["timestamp"][0].isdigit():
            raise Refusal(400, "entry-timestamp")
        with self.state.lock:
            album_id = str(self.state.next_id)
            self.state.next_id += 1
            self.state.albums.append((album_id, fields["title"][0], fields["summary"][0], fields["access"][0]))
        reply = ("<?xml version='1.0' encoding='UTF-8'?><entry xmlns='http://www.w3.org/2005/Atom'>"
                 "<id>http://peer/data/entry/api/user/u/albumid/%s</id><title>%s</title></entry>"
                 % (album_id, xml_text(fields["title"][0]))).encode()
        return 201, reply, "album=%s access=%s commenting=%s title=%s" % (
            album_id, fields["access"][0], fields["commentingEnabled"][0],
            urllib.parse.quote(fields["title"][0]))

    def upload(self, album_id, body):
        if self.headers.get("Content-Type") != 'multipart/related; boundary="END_OF_PART"':
            raise Refusal(400, "content-type")
        if self.headers.get("MIME-version") != "1.0":
            raise Refusal(400, "mime-version")
        if album_id != "default" and album_id not in [a[0] for a in self.state.albums]:
            raise Refusal(404, "unknown-album")
        head = b"--END_OF_PART\r\nContent-Type: application/atom+xml\r\n\r\n"
        tail = b"\r\n--END_OF_PART--\r\n"
        if not body.startswith(head) or not body.endswith(tail):
            raise Refusal(400, "multipart-framing")
        middle = body[len(head):-len(tail)]
        separator = b"\r\n--END_OF_PART\r\nContent-Type: image/"
        at = middle.find(separator)
        if at < 0:
            raise Refusal(400, "multipart-parts")
        entry_bytes, rest = middle[:at], middle[at + len(separator):]
        line_end = rest.find(b"\r\n\r\n")
        if line_end < 0:
            raise Refusal(400, "image-header")
        image_type, image = rest[:line_end].decode("ascii", "replace"), rest[line_end + 4:]
        try:
            entry = ET.fromstring(entry_bytes)
        except ET.ParseError:
            raise Refusal(400, "photo-entry-not-xml")
        title = entry.find("{*}title")
        category = entry.find("{*}category")
        if title is None or category is None or not category.get("term", "").endswith("/photos/2007#photo"):
            raise Refusal(400, "photo-entry")
        if not image:
            raise Refusal(400, "empty-image")
        reply = ("<?xml version='1.0' encoding='UTF-8'?><entry xmlns='http://www.w3.org/2005/Atom'>"
                 "<id>photo</id><title>%s</title></entry>" % xml_text(title.text or "")).encode()
        return 201, reply, "album=%s type=%s image=%d:%s" % (album_id, image_type, len(image),
                                                               hashlib.md5(image).hexdigest())


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = False

    def __init__(self, state, secure, context, group):
        super().__init__(("127.0.0.1", 0), Handler)
        self.state, self.secure, self.group = state, secure, group
        if context:
            self.socket = context.wrap_socket(self.socket, server_side=True, do_handshake_on_connect=False)

    def finish_request(self, request, client_address):
        if self.secure:
            try:
                request.settimeout(10)
                request.do_handshake()
                request.settimeout(None)
            except (OSError, ssl.SSLError):
                return
        super().finish_request(request, client_address)

    def stop_all(self):
        for server in self.group:
            server.shutdown()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--lifetime", type=float, default=600)
    args = parser.parse_args()
    state = PeerState(args.dir)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    group = []
    plain = Server(state, False, None, group)
    secure = Server(state, True, context, group)
    group += [plain, secure]
    spare = socket.socket()
    spare.bind(("127.0.0.1", 0))
    refused = spare.getsockname()[1]
    spare.close()
    threads = [threading.Thread(target=s.serve_forever, daemon=True) for s in group]
    for thread in threads:
        thread.start()
    ports = os.path.join(args.dir, "ports")
    with open(ports + ".tmp", "w") as out:
        out.write("%d %d %d\n" % (plain.server_address[1], secure.server_address[1], refused))
    os.replace(ports + ".tmp", ports)
    deadline = time.monotonic() + args.lifetime
    while any(t.is_alive() for t in threads) and time.monotonic() < deadline:
        time.sleep(0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main())
