#!/bin/sh
# A test certificate authority and the loopback peer's certificate it signs, for 127.0.0.1,
# written to DIR: ca.der (what the test prefix trusts), peer.pem and peer.key (what the peer serves).
set -e
d=$1
openssl req -x509 -newkey rsa:2048 -nodes -keyout "$d/ca.key" -out "$d/ca.pem" -days 2 \
  -subj "/CN=Pictova Test CA" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout "$d/peer.key" -out "$d/peer.csr" -subj "/CN=127.0.0.1" 2>/dev/null
printf 'subjectAltName=DNS:127.0.0.1,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' >"$d/peer.ext"
openssl x509 -req -in "$d/peer.csr" -CA "$d/ca.pem" -CAkey "$d/ca.key" -CAcreateserial -out "$d/peer.pem" \
  -days 2 -extfile "$d/peer.ext" 2>/dev/null
openssl x509 -in "$d/ca.pem" -outform DER -out "$d/ca.der"
