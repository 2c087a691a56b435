// How a drop zone hears of files dropped on it through the desktop host: the
// host-drop listener sends this event to the zone under the pointer.
import type { PickedFile } from './types';

export const ZONE_DROP_EVENT = 'tb:zone-drop';

export interface ZoneDropDetail {
  read: () => Promise<PickedFile[]>;
}
