#!/usr/bin/env python3
"""Writes the device-status harness's seeds (fuzz/corpus/device_status/) from
the simulated array's named states and the amplifier protocol's fixtures.
Layout of an input: see fuzz/DeviceStatusFeed.h."""
import os

ROOT = os.path.dirname(os.path.abspath(__file__))
QRM = os.path.join(ROOT, '..', '..', 'protocols', 'data', 'qrm')
OUT = os.path.join(ROOT, '..', '..', '..', 'fuzz', 'corpus', 'device_status')


def array_lines(count=3, fault='0', warning='0', driver='0x00000000', version='1.58',
                temps=(41, 42, 43, 42), audio='1', standby='0', array=None, general=None,
                gcp='GCP 5', gdata=None):
    lines = [array or 'ARRAY %d' % count]
    if array is not None:
        return lines
    for m in range(1, count + 1):
        lines += ['STATUS %d 1 %s' % (m, fault if m == 1 else '0'),
                  'STATUS %d 0 %s' % (m, warning if m == 1 else '0'),
                  'DRIVERFAULTS %d %s' % (m, driver if m == 1 else '0x00000000')]
        if m == 1:
            lines.append('FW VERSION 1 %s' % version)
        lines += ['TEMPERATURE %d %d %d' % (m, s + 1, (temps if m == 1 else (41, 42, 43, 42))[s])
                  for s in range(4)]
    old = float(version) < 1.56 if version.replace('.', '').isdigit() else True
    if general is not None:
        lines += general
    elif old:
        lines += ['QINMODE Analog', 'AUDIOLEVEL ' + audio, 'GETSBST ' + standby, 'GETSBTIME 0', gcp]
    else:
        lines += ['GBKSTG FORCE', 'GINPUT Analog', 'AUDIOLEVEL ' + audio, 'GETSBST ' + standby,
                  'GETSBTIME 0', gcp]
    if gcp.startswith('GCP '):
        lines.append('GDESC 1 5 Lecture')
        for i in range(1, count + 1):
            address = 3 if count == 2 and i == 2 else i
            lines.append(gdata or 'GDATA %d 5 MDN%d:MDC%d:BEAM5' % (address, i, count))
    return lines


def amplifier_parts():
    names = ['1-backup-strategy.json', '2-input-priorities.json', '3-matrix-selection.json',
             '4-pilot-tone-faults.json', 'meters.json', 'slows.json']
    parts = []
    for name in names:
        with open(os.path.join(QRM, name), 'rb') as f:
            parts.append(f.read().replace(b'\n', b' ').replace(b'\xff', b''))
    return parts


def seed(control, step, lines, error=None):
    parts = [bytes([control, step]) + '\n'.join(lines).encode()] + amplifier_parts()
    if error is not None:
        parts.append(error.encode())
    return b'\xff'.join(parts)


SEEDS = {
    'normal': seed(0, 0, array_lines()),
    'normal-offline': seed(1, 0, array_lines()),
    'fault': seed(0, 0, array_lines(fault='1101', driver='0x00000004')),
    'warning': seed(0, 0, array_lines(temps=(70, 88, 91, 85))),
    'standby-reboot': seed(4, 0, array_lines(standby='1') + ['REBOOT']),
    'unknown': seed(0, 0, ['!K']),
    'unreachable': seed(0, 0, ['!N']),
    'restart': seed(0, 0, array_lines(general=['!N'] * 6, gcp='!N')),
    'firmware-1.50': seed(0, 0, array_lines(version='1.50')),
    'two-modules': seed(0, 0, array_lines(count=2)),
    'gcp-error': seed(0, 0, array_lines(gcp='!K')),
    'preset-mismatch': seed(0, 0, array_lines(gdata='GDATA 1 5 MDN2:MDC3:')),
    'reset-mid-refresh': seed(2, 5, array_lines() + array_lines()),
    'amplifier-error': seed(8, 0, ['ARRAY 1'], 'IDS_NETWORK_ERROR Connection refused'),
}

os.makedirs(OUT, exist_ok=True)
for name, data in SEEDS.items():
    with open(os.path.join(OUT, name), 'wb') as f:
        f.write(data)
