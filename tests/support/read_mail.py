#!/usr/bin/python3
"""Reads a saved message as a mail program would (Python's email package) and prints what it shows
as JSON: the decoded headers, the text, each attachment's file name (from filename* and from the
older name= of its Content-Type), type and bytes (base64), and facts about the raw bytes."""
import base64
import email
import email.header
import email.policy
import json
import sys


def decoded_words(value):
    return str(email.header.make_header(email.header.decode_header(value))) if value else None


def attachment(part, legacy_part):
    raw_name = legacy_part.get_param('name')
    if isinstance(raw_name, tuple):
        raw_name = email.utils.collapse_rfc2231_value(raw_name)
    return {
        'filename': part.get_filename(),
        'name': decoded_words(raw_name),
        'content_type': part.get_content_type(),
        'transfer_encoding': part.get('Content-Transfer-Encoding'),
        'bytes': base64.b64encode(part.get_payload(decode=True)).decode('ascii'),
    }


def main():
    raw = open(sys.argv[1], 'rb').read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    legacy = email.message_from_bytes(raw, policy=email.policy.compat32)
    text = message.get_body(preferencelist=('plain',))
    legacy_parts = [p for p in legacy.walk() if p.get_content_disposition() == 'attachment']
    header_end = raw.find(b'\r\n\r\n')
    print(json.dumps({
        'from': str(message['from']),
        'to': [a.addr_spec for a in message['to'].addresses],
        'cc': [a.addr_spec for a in message['cc'].addresses] if message['cc'] else [],
        'has_bcc': 'bcc' in message,
        'subject': str(message['subject']),
        'date': message['date'].datetime.isoformat() if message['date'] else None,
        'message_id': message['message-id'],
        'mime_version': message['mime-version'],
        'text': text.get_content() if text else None,
        'text_charset': text.get_content_charset() if text else None,
        'attachments': [attachment(p, l) for p, l in zip(message.iter_attachments(), legacy_parts)],
        'defects': sum(len(p.defects) for p in message.walk()),
        'ascii_only': all(b < 128 for b in raw),
        # libcurl writes the multipart type with its boundary itself, in one line of 80 characters.
        'longest_header_line': max(len(line) for line in raw[:header_end].split(b'\r\n')
                                   if not line.startswith(b'Content-Type: multipart/')),
    }, ensure_ascii=False))


if __name__ == '__main__':
    main()
